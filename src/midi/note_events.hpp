// The note encoder: note, chord, rest and filler events of the MIDI channels.
#pragma once

namespace zvk {

// One call for channel ichan, in four kinds:
// - collect (iscrdcol set): the chord writer has raised ncrdmid; the chord
//   note's key number goes into mcrdpitch(ncrdmid) and its accidental into
//   the bar's list; no event;
// - rest (isrest): the channel's carried accidentals end and tdur64 is added
//   to its pending rest; no event;
// - note: the note-ons of the note and the collected chord notes, then their
//   note-offs, tdur64 64ths (less the gap) after; carried accidentals and
//   ties are handled;
// - filler (issync): one note-off that brings the track up to the MIDI time
//   after tdur64 64ths of rest; levpitch gives its key.
// isigkey is the key signature in force (sharps, flats negative).
void addmidi(int ichan, int levpitch, int iacccode, int isigkey, float tdur64, bool isrest, bool issync);

// Semitone shift of an accidental code: 1 flat -1, 2 sharp +1, 3 natural 0,
// 4 0, 5 double flat -2, 6 double sharp +2, 7 a doubled natural 0.
int iashft(int iacccode);

// Ticks of a duration in 64th notes: 15 per 64th, to the nearest integer.
int midiTicks(float d64);

// Key number of a staff level with no accidental and no key signature
// (level 29, the c below the treble staff, is 60).
int naturalKey(int levpitch);

}  // namespace zvk
