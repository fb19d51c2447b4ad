// The note encoder: timing with the gap, key numbers, accidentals in force and carried, chords, rests,
// fillers, septuplets, tie merges and the full-track rule.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "common/capacities.hpp"
#include "common/records/midi_store.hpp"
#include "midi/note_events.hpp"
#include "midi/variable_length.hpp"
#include "midi_bytes.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

using test::Bytes;

// Durations are in sixty-fourths, so 16 is a quarter or 240 ticks. Level 29 without a key
// signature is key 60. These helpers write to track 0.
void note(int lev, float d64, int acc = 0, int sig = 0) { addmidi(0, lev, acc, sig, d64, false, false); }
void rest(float d64) { addmidi(0, 0, 0, 0, d64, true, false); }
// Must come before the main note, which writes the whole chord and sets the count back to 0. The
// duration of 1 does not show in the output, as the main note's duration is used.
void chordNote(int lev, int acc = 0, int sig = 0) {
    commidi.iscrdcol = true;
    ++commidi.ncrdmid;
    addmidi(0, lev, acc, sig, 1.0f, false, false);
    commidi.iscrdcol = false;
}
// The filler a macro boundary makes for a channel's pending rest.
void flushRest(int t) {
    // The pending rest becomes the filler's duration. It is cleared afterwards because that time
    // is now in the track; left pending, it would be added again to the next note-on.
    addmidi(t, 30, 0, 0, commidi.trestpend(t), false, true);
    commidi.trestpend(t) = 0.0f;
    commidi.isrestmid(t) = false;
}

// One decoded channel event: the delta in ticks, then the status byte with its channel nibble and
// the two data bytes.
struct Event {
    int delta, status, key, velocity;
    bool operator==(const Event&) const = default;
};
// Lets googletest print a readable event when a comparison fails. The status is shown in hex, and
// std::dec is restored so that key and velocity come out in decimal.
std::ostream& operator<<(std::ostream& out, const Event& e) {
    return out << '{' << e.delta << ' ' << std::hex << e.status << std::dec << ' ' << e.key << ' ' << e.velocity
               << '}';
}

// The channel events of track t.
std::vector<Event> trackEvents(int t) {
    std::vector<Event> out;
    int pos = 0;
    // Expects each event to be a delta followed by exactly three bytes, so it suits note tracks
    // but not the conductor's meta events. pos counts the bytes already read, and the buffer is
    // numbered from 1, hence pos + 1 for the status.
    while (pos < commidi.imidi(t)) {
        int nbytes = 0;
        const int delta = igetvarlen(commidi.mtrkbyte, t, pos, nbytes);
        pos += nbytes;
        out.push_back({delta, commidi.mtrkbyte(t, pos + 1), commidi.mtrkbyte(t, pos + 2), commidi.mtrkbyte(t, pos + 3)});
        pos += 3;
    }
    return out;
}

// One staff gives track 0 for the notes and track 1 for the conductor.
class NoteEvents : public ::testing::Test {
protected:
    void SetUp() override { test::midiTracks(1); }
    test::Harness h;
};

TEST_F(NoteEvents, AQuarterNoteEndsOneGapEarlyAndTheNextNoteOnRestoresIt) {
    note(29, 16.0f);
    note(29, 16.0f);
    // A quarter is 240 ticks and the gap 10, so the note-off comes after 230 (0x81 0x66). The next
    // note-on waits the missing 10 and lands on 240.
    EXPECT_EQ(test::trackBytes(0), test::events({{0x00, 0x90, 0x3C, 0x7F},
                                                 {0x81, 0x66, 0x80, 0x3C, 0x00},
                                                 {0x0A, 0x90, 0x3C, 0x7F},
                                                 {0x81, 0x66, 0x80, 0x3C, 0x00}}));
    EXPECT_EQ(h.console(), "");
}

TEST_F(NoteEvents, ARestIsAddedToTheNextNoteOnsDelta) {
    note(29, 16.0f);
    rest(8.0f);
    rest(8.0f);
    EXPECT_TRUE(commidi.isrestmid(0));
    // Rests add up in sixty-fourths and write nothing until a note follows. The next delta is then
    // 10 for the gap plus 240 for the rests, 250 in all.
    EXPECT_EQ(commidi.trestpend(0), 16.0f);
    note(29, 16.0f);
    EXPECT_EQ(trackEvents(0), (std::vector<Event>{{0, 0x90, 60, 127}, {230, 0x80, 60, 0}, {250, 0x90, 60, 127},
                                                  {230, 0x80, 60, 0}}));
    EXPECT_FALSE(commidi.isrestmid(0));
    EXPECT_EQ(commidi.trestpend(0), 0.0f);
}

TEST_F(NoteEvents, TheChannelsVelocityAndChannelNumberAreUsed) {
    commvel.mvelchan(0) = 99;
    note(29, 16.0f);
    EXPECT_EQ(trackEvents(0)[0], (Event{0, 0x90, 60, 99}));

    test::Harness fresh;
    test::midiTracks(10);
    addmidi(9, 29, 0, 0, 16.0f, false, false);
    // Track 9 takes channel nibble A, passing over the percussion channel, in the note-off as well
    // as the note-on.
    EXPECT_EQ(test::trackBytes(9), test::events({{0x00, 0x9A, 0x3C, 0x7F}, {0x81, 0x66, 0x8A, 0x3C, 0x00}}));
}

// sig counts sharps as positive and flats as negative, and transpose is in semitones. relative
// chooses whether an accidental is added to the key signature's note or replaces its alteration.
struct KeyCase {
    int lev, acc, sig;
    bool relative;
    int transpose;
    int key;
};
std::ostream& operator<<(std::ostream& out, const KeyCase& c) {
    return out << "level " << c.lev << " acc " << c.acc << " key " << c.sig << (c.relative ? " relative" : "")
               << " transposed " << c.transpose;
}

class MidiKeyNumber : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MidiKeyNumber, ComesFromLevelKeyAccidentalAndTransposition) {
    const KeyCase& c = GetParam();
    test::Harness h;
    test::midiTracks(1);
    commidi.isrelacc = c.relative;
    commvel.mtrnchan(0) = c.transpose;
    note(c.lev, 16.0f, c.acc, c.sig);
    // Byte 2 is the key of the first note-on, after a one-byte delta and the status.
    EXPECT_EQ(test::trackBytes(0)[2], c.key);
}

// Levels are scale steps from 29, key 60. Level 50 is 21 steps up, key 96, and 96 + 120 is held at
// 127; level 1 is key 12, and 12 - 120 is held at 0. With two sharps, level 32 is 66: a sharp
// added to it gives 67, while one that replaces it stays at 66.
INSTANTIATE_TEST_SUITE_P(
    Keys, MidiKeyNumber,
    ::testing::Values(KeyCase{29, 0, 0, false, 0, 60}, KeyCase{35, 0, 0, false, 0, 71},
                      KeyCase{30, 0, 0, false, 0, 62}, KeyCase{32, 0, 1, false, 0, 66},   // f sharp in G
                      KeyCase{32, 3, 1, false, 0, 65},                                   // natural replaces it
                      KeyCase{32, 3, 1, true, 0, 66},                                    // relative: added to it
                      KeyCase{29, 0, 2, false, 0, 61},                                   // c sharp in D
                      KeyCase{29, 0, 1, false, 0, 60}, KeyCase{35, 0, -1, false, 0, 70},  // b flat in F
                      KeyCase{34, 0, -3, false, 0, 68},                                  // a flat in E flat
                      KeyCase{34, 0, -2, false, 0, 69}, KeyCase{29, 2, 0, false, 0, 61},
                      KeyCase{29, 1, 0, false, 0, 59}, KeyCase{29, 6, 0, false, 0, 62},
                      KeyCase{29, 5, 0, false, 0, 58}, KeyCase{29, 4, 0, false, 0, 60},
                      KeyCase{29, 7, 0, false, 0, 60}, KeyCase{32, 2, 2, true, 0, 67},  // sharp on f sharp
                      KeyCase{32, 2, 2, false, 0, 66}, KeyCase{29, 0, 0, false, -12, 48},
                      KeyCase{50, 0, 0, false, 120, 127},  // beyond the keys: the highest
                      KeyCase{1, 0, 0, false, -120, 0}));  // below them: the lowest

TEST(MidiAccidentals, HaveASemitoneShiftPerCode) {
    // Codes 1 and 2 are flat and sharp, 5 and 6 their doubles. Code 3 is the natural, which has no
    // shift of its own, so in relative mode it leaves the key signature's note as it is.
    const int shifts[] = {0, -1, 1, 0, 0, -2, 2, 0, 0};
    for (int code = 0; code <= 8; ++code) EXPECT_EQ(iashft(code), shifts[code]) << code;
}

TEST_F(NoteEvents, AnAccidentalStandsForTheRestOfTheBarOnItsLevel) {
    note(32, 16.0f, 3, 1);  // f natural in G
    note(32, 16.0f, 0, 1);
    note(31, 16.0f, 0, 1);
    note(32, 16.0f, 2, 1);  // f sharp replaces the natural's entry
    note(32, 16.0f, 0, 1);
    // The count of accidentals in force is cleared by hand here to stand for a bar line. The next
    // plain note would otherwise still find the sharp.
    commidi.naccbar(0) = 0;  // the next bar
    note(32, 16.0f, 3, 1);
    commidi.naccbar(0) = 0;
    note(32, 16.0f, 0, 1);
    std::vector<int> keys;
    for (const Event& e : trackEvents(0)) {
        if (e.status == 0x90) keys.push_back(e.key);
    }
    // The natural holds for the second note, and the 64 on level 31 is untouched by it. The sharp
    // then takes over for two notes. After the last clearing, the plain note falls back to the key
    // signature's 66.
    EXPECT_EQ(keys, (std::vector<int>{65, 65, 64, 66, 66, 65, 66}));
    EXPECT_EQ(commidi.naccbar(0), 0);
}

TEST_F(NoteEvents, ACarriedAccidentalSoundsUntilAnotherLevelOrARest) {
    // Enters one carried accidental for track 0: level 32, raised by a semitone.
    auto carrySharp = [] {
        comslm.nacctie(0) = 1;
        comslm.lacctie(0, 1) = 32;
        comslm.isfttie(0, 1) = 1;
    };
    carrySharp();
    note(32, 16.0f);
    note(32, 16.0f);
    note(30, 16.0f);
    note(32, 16.0f);
    carrySharp();
    rest(16.0f);
    note(32, 16.0f);
    std::vector<int> keys;
    for (const Event& e : trackEvents(0)) {
        if (e.status == 0x90) keys.push_back(e.key);
    }
    // The carried sharp gives 66 twice. The note on level 30 drops it, so level 32 is back at 65.
    // Entered again, it is dropped by the rest, and the last note is 65 as well.
    EXPECT_EQ(keys, (std::vector<int>{66, 66, 62, 65, 65}));
    EXPECT_EQ(comslm.nacctie(0), 0);
}

TEST_F(NoteEvents, AChordSoundsItsNotesTogether) {
    chordNote(31);
    chordNote(33);
    // Nothing is written for chord notes until the main note arrives, because only then is the
    // duration known.
    EXPECT_EQ(commidi.imidi(0), 0);
    note(29, 16.0f);
    // The main note goes first and the chord notes follow in the order given, with zero deltas. In
    // the note-offs only the first carries the 230 ticks.
    EXPECT_EQ(test::trackBytes(0), test::events({{0x00, 0x90, 0x3C, 0x7F},
                                                 {0x00, 0x90, 0x40, 0x7F},
                                                 {0x00, 0x90, 0x43, 0x7F},
                                                 {0x81, 0x66, 0x80, 0x3C, 0x00},
                                                 {0x00, 0x80, 0x40, 0x00},
                                                 {0x00, 0x80, 0x43, 0x00}}));
    EXPECT_EQ(commidi.ncrdmid, 0);
}

TEST_F(NoteEvents, AChordNotesAccidentalStandsForTheBar) {
    chordNote(30, 2);  // d sharp
    note(29, 16.0f);
    note(30, 16.0f);
    EXPECT_EQ(trackEvents(0)[1].key, 63);
    // Event 5 is the note-off of the later plain note on level 30. Its key 63 shows that the chord
    // note's sharp was remembered for the bar.
    EXPECT_EQ(trackEvents(0)[5].key, 63);
}

TEST_F(NoteEvents, SevenSeptupletsTakeExactlyTheirTime) {
    for (int k = 0; k < 7; ++k) note(29, 32.0f / 7.0f);
    for (int k = 0; k < 7; ++k) note(29, 16.0f / 7.0f);
    std::vector<int> offs;
    int total = 0;
    for (const Event& e : trackEvents(0)) {
        total += e.delta;
        if (e.status == 0x80) offs.push_back(e.delta);
    }
    // 480 / 7 is 68.57 ticks: seven times 69 would be 483, so three notes get 68. 240 / 7 is
    // 34.29: seven times 34 would be 238, so two notes get 35. Each note-off shows its length less
    // the gap of 10.
    EXPECT_EQ(offs, (std::vector<int>{59, 59, 59, 59, 58, 58, 58, 24, 24, 24, 24, 24, 25, 25}));
    // The last note-off stands one gap early, so 10 is added to reach the full 720.
    EXPECT_EQ(total + 10, 480 + 240);
    EXPECT_EQ(comdiag.nsep69(0), 7);
    EXPECT_EQ(comdiag.nsep34(0), 7);
}

TEST_F(NoteEvents, TiedNotesOfOneKeySoundAsOne) {
    comslm.ltiebeg(0) = 29;  // the slur writer's tie start
    note(29, 16.0f);
    EXPECT_TRUE(comslm.istieon(0));
    // The position is the byte count just after the 4-byte note-on, which is where the note-off
    // begins that a merge will take out.
    EXPECT_EQ(comslm.itiepos(0), 4);
    comslm.ltieend(0) = 29;  // and its end
    note(29, 16.0f);
    // The first note-off and the second note-on are gone, and their deltas pass to the last
    // note-off: 230 + 10 + 230 = 470, or 0x83 0x56.
    EXPECT_EQ(test::trackBytes(0), test::events({{0x00, 0x90, 0x3C, 0x7F}, {0x83, 0x56, 0x80, 0x3C, 0x00}}));
    EXPECT_FALSE(comslm.istieon(0));
    EXPECT_EQ(comslm.ltiebeg(0), 0);
    EXPECT_EQ(comslm.ltieend(0), 0);
    EXPECT_EQ(h.console(), "");
}

TEST_F(NoteEvents, AChainOfTiesMergesEveryNote) {
    comslm.ltiebeg(0) = 29;
    note(29, 16.0f);
    comslm.ltieend(0) = 29;
    // With this flag up, the note that ends one tie also starts the next, so the tie stays on
    // after the merge. Three quarters then end at 720 - 10 = 710, or 0x85 0x46.
    comslm.istiechn = true;
    note(29, 16.0f);
    EXPECT_TRUE(comslm.istieon(0));
    comslm.istiechn = false;
    comslm.ltieend(0) = 29;
    note(29, 16.0f);
    EXPECT_EQ(test::trackBytes(0), test::events({{0x00, 0x90, 0x3C, 0x7F}, {0x85, 0x46, 0x80, 0x3C, 0x00}}));
}

TEST_F(NoteEvents, AMergeKeepsTheTimeOfEveryOtherEvent) {
    comslm.ltiebeg(0) = 29;
    chordNote(33);
    note(29, 16.0f);
    comslm.ltieend(0) = 29;
    note(29, 16.0f);
    // The tied note's off is removed, but its 230 ticks must pass to the chord note's off behind
    // it, which had a delta of 0. The removed note-on's 10 goes to the last off, 10 + 230 = 240,
    // which keeps it at tick 470.
    EXPECT_EQ(test::trackBytes(0), test::events({{0x00, 0x90, 0x3C, 0x7F},
                                                 {0x00, 0x90, 0x43, 0x7F},
                                                 {0x81, 0x66, 0x80, 0x43, 0x00},
                                                 {0x81, 0x70, 0x80, 0x3C, 0x00}}));
}

TEST_F(NoteEvents, ATieEndWithAnAccidentalIsNotMerged) {
    comslm.ltiebeg(0) = 29;
    note(29, 16.0f);
    comslm.ltieend(0) = 29;
    // The sharp makes this a different key, 61 against 60, so joining the two would leave the
    // first note without a matching off. All four events remain and the tie is closed.
    note(29, 16.0f, 2);
    EXPECT_EQ(trackEvents(0).size(), 4u);
    EXPECT_FALSE(comslm.istieon(0));
}

TEST_F(NoteEvents, AMergeThatFindsOneEventLeavesTheTrackAndGoesOn) {
    comslm.ltiebeg(0) = 29;
    note(29, 16.0f);
    // Falsifies the remembered pitch, 72 where the track holds 60, so the merge cannot find both
    // events it wants to remove. It must then report the error, remove neither and let the run
    // continue.
    comips.ktiepitch(0) = 60 + 12;
    comslm.ltieend(0) = 29;
    note(29, 16.0f);
    EXPECT_EQ(trackEvents(0).size(), 4u);
    EXPECT_EQ(h.console(), " Program error, tied notes, send source to Dr. Yav\n");
    EXPECT_EQ(h.log(), "Program error, tied notes, send source to Dr. Yav\n");
}

TEST_F(NoteEvents, ANoteShorterThanTheGapEndsAtOnceAndTheNextNoteKeepsItsTime) {
    commidi.midigap = 30;
    note(29, 1.0f);  // a 64th: 15 ticks
    note(29, 16.0f);
    // 15 ticks less a gap of 30 would be negative, so the note-off comes at delta 0. The next
    // note-on waits the full 15, and the quarter ends after 240 - 30 = 210.
    EXPECT_EQ(trackEvents(0), (std::vector<Event>{{0, 0x90, 60, 127}, {0, 0x80, 60, 0}, {15, 0x90, 60, 127},
                                                  {210, 0x80, 60, 0}}));
}

TEST_F(NoteEvents, TheShortNotesAmountStandsAcrossRestsAndFillers) {
    commidi.midigap = 30;
    note(29, 1.0f);
    rest(16.0f);
    flushRest(0);
    note(29, 16.0f);
    // Musical times: the quarter starts at 15 + 240 = 255.
    EXPECT_EQ(trackEvents(0), (std::vector<Event>{{0, 0x90, 60, 127}, {0, 0x80, 60, 0}, {240, 0x80, 62, 0},
                                                  {15, 0x90, 60, 127}, {210, 0x80, 60, 0}}));
}

TEST_F(NoteEvents, AGapChangeDoesNotShiftTheTrack) {
    note(29, 16.0f);
    commidi.midigap = 30;
    note(29, 16.0f);
    note(29, 16.0f);
    // The second note-on gives back the 10 that the first note-off really took, not the new gap of
    // 30. The notes therefore still start at 0, 240 and 480.
    EXPECT_EQ(trackEvents(0), (std::vector<Event>{{0, 0x90, 60, 127}, {230, 0x80, 60, 0}, {10, 0x90, 60, 127},
                                                  {210, 0x80, 60, 0}, {30, 0x90, 60, 127}, {210, 0x80, 60, 0}}));
}

TEST_F(NoteEvents, AFillerOnATrackThatOnlyRestedStandsOneGapBeforeTheTime) {
    rest(32.0f);
    flushRest(0);
    note(29, 16.0f);
    // The rest is 480 ticks. The filler stands at 470 (0x83 0x56) and the note-on adds the
    // remaining 10.
    EXPECT_EQ(test::trackBytes(0), test::events({{0x83, 0x56, 0x80, 0x3E, 0x00},
                                                 {0x0A, 0x90, 0x3C, 0x7F},
                                                 {0x81, 0x66, 0x80, 0x3C, 0x00}}));
}

TEST_F(NoteEvents, AFillerNeverGoesBelowZero) {
    rest(0.5f);  // 8 ticks, less than the gap
    flushRest(0);
    note(29, 16.0f);
    // Half a sixty-fourth is 7.5 ticks, rounded to 8. Taking off the gap of 10 would give a
    // negative delta, so the filler stands at 0 and the whole 8 is left for the note-on.
    EXPECT_EQ(trackEvents(0), (std::vector<Event>{{0, 0x80, 62, 0}, {8, 0x90, 60, 127}, {230, 0x80, 60, 0}}));
}

TEST_F(NoteEvents, TheConductorsFillerTakesItsWholeTime) {
    addmidi(1, 30, 0, 0, 16.0f, false, true);  // the conductor is track 1: its own number as the channel
    // 0x81 0x70 is the full 240 with no gap taken off, as the conductor has no notes to shorten.
    // The second 0x81 is a note-off on channel nibble 1.
    EXPECT_EQ(test::trackBytes(1), (Bytes{0x81, 0x70, 0x81, 0x3E, 0x00}));
}

TEST_F(NoteEvents, AFullTrackWarnsOnceAndDropsEveryLaterEvent) {
    // Five bytes are left: the note-on uses 4, and the note-off would need 5 where 1 remains. The
    // conductor's 21 is there only to be seen in the warning's list.
    commidi.imidi(0) = kMidiTrackBytes - 5;
    commidi.imidi(1) = 21;
    note(29, 16.0f);  // the note-on fits, its note-off does not
    EXPECT_EQ(commidi.imidi(0), kMidiTrackBytes - 1);
    EXPECT_EQ(h.console(),
              "\n Midi file is too long! It will be corrupted or worse\n imidi:     24575      21       0       0\n");
    note(29, 1.0f);  // would fit in the last byte's place no more than the first
    rest(16.0f);
    flushRest(0);
    EXPECT_EQ(commidi.imidi(0), kMidiTrackBytes - 1);
    // The same text as before, not a second copy, shows that the warning is given once.
    EXPECT_EQ(h.console(),
              "\n Midi file is too long! It will be corrupted or worse\n imidi:     24575      21       0       0\n");
    // The last byte taken is the velocity of the note-on, so the dropped events have overwritten
    // nothing.
    EXPECT_EQ(commidi.mtrkbyte(0, kMidiTrackBytes - 1), 0x7F);
}

TEST_F(NoteEvents, ATieOnAFullTrackIsLeftAlone) {
    // Room for exactly one note: 4 bytes for the note-on and 5 for the note-off.
    commidi.imidi(0) = kMidiTrackBytes - 9;
    comslm.ltiebeg(0) = 29;
    note(29, 16.0f);
    comslm.ltieend(0) = 29;
    note(29, 16.0f);
    // A merge would have shortened the track, so an unchanged count shows that none took place.
    // The empty log shows that the missing second note was not reported as a tie error either.
    EXPECT_EQ(commidi.imidi(0), kMidiTrackBytes);
    EXPECT_EQ(h.log(), "");
    EXPECT_FALSE(comslm.istieon(0));
}

}  // namespace
}  // namespace zvk
