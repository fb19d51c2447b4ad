// The chord notes of a main note: their heads, accidentals, ornaments, arpeggios and dot shifts, and their MIDI pitches.
#include <cstdint>
#include <string>

#include "attachments/chords.hpp"
#include "attachments/marks.hpp"
#include "attachments/ornaments.hpp"
#include "barwriter/tex_line.hpp"
#include "common/console.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/midi_store.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/records/score_layout.hpp"
#include "common/stop.hpp"
#include "midi/note_events.hpp"
#include "reader/note_primitives.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

namespace {

// Looks through a main note's chord notes for accidentals and arpeggios, and writes the chord
// notes into the TeX line. The scan finds the notes by itself, while the writer takes the range
// icrdfirst to icrdlast, which precrd sets and which must belong to the same note. For each chord
// note, dot shifts and ornament go out first; accidental, head and pitch are then gathered into
// one text and added together. With MIDI on, each key is also passed on, and the chord state in
// commidi is valid for this chord alone.
constexpr int kBreve = 128;
constexpr float kBigAccidentalsOff = 1.0e6f;
constexpr int kBigForm = 8;
constexpr int kNoShiftField = 107;
// Counted in tenths of a level like crddotdy, so 20 matches the -2.0 given to dotmov directly.
constexpr int kAdDrop = 20;  // option Ad: the dot of a chord note on a line goes 2.0 levels lower

// Clearing the lowest set bit leaves 0 for an undotted length: 64 passes, while 48 leaves 32 and
// counts as dotted.
bool powerOfTwo(int d) { return (d & (d - 1)) == 0; }

// A breve returns early, without side letter or dots. Otherwise 48 with no side flag gives zhp, or
// zhpp with lddot; isdotxtup forces a single p in both cases.
void appendHeadMacro(std::string& m, std::int32_t w, int idurmain, bool lddot, bool isdotxtup) {
    m += all.bslash;
    if (idurmain == kBreve) {
        m += "zbreve";
        return;
    }
    m += flagOn(w, field::crdleft) ? 'l' : flagOn(w, field::crdright) ? 'r' : 'z';
    m += idurmain < 32 ? 'q' : idurmain < 64 ? 'h' : 'w';
    if (!powerOfTwo(idurmain) || isdotxtup) m += lddot && !isdotxtup ? "pp" : "p";
}

// The texts of a chord note, its accidental and its pitch, reused from note
// to note.
std::string chordNoteText;
std::string chordAccidentalText;
std::string chordPitchText;

}  // namespace

// Both results are only ever set to true, so the caller must clear them first. A note's chord
// notes must stand together in the list, because the scan ends at the first foreign word after
// them.
void chkarp(int ivx, int inote, bool& isacchrd, bool& isarphrd) {
    bool inRun = false;
    for (int k = 1; k <= comtrill.ncrdnote; ++k) {
        const std::int32_t w = comtrill.icrdword(k);
        const bool mine = getField(w, field::crdip) == inote && getField(w, field::crdivx) == ivx;
        if (!mine) {
            if (inRun) return;
            continue;
        }
        inRun = true;
        if (flagOn(w, field::crdhasac) && !flagOn(w, field::crdnoprt) &&
            accidentalWritten(getField(w, field::crdaccode)))
            isacchrd = true;
        if (flagOn(w, field::crdarp)) isarphrd = true;
    }
}

void docrd(int ivx, int inote, int idurmain, int levmid, int iv, float tnote, std::string& texlineq, int& lentexln,
           bool isdotxtup) {
    const std::int32_t iaccflg = all.iaccflg(ivx, inote);
    const std::int32_t marknote = all.marknote(ivx, inote);
    const int levnote = all.levnote(ivx, inote);
    const bool lddot = flagOn(marknote, field::lddot);
    const int idbl = lddot ? 1 : 0;
    commidi.ncrdmid = 0;
    // Stays true until the loop is done; iscrdacc turns true with the first accidental actually
    // written.
    commidi.iscrdcol = true;
    commidi.iscrdacc = false;

    for (int k = comtrill.icrdfirst; k <= comtrill.icrdlast; ++k) {
        const std::int32_t w = comtrill.icrdword(k);
        const std::int32_t sh = comtrill.icrdsh(k);
        const int levtrue = getField(w, field::crdlev);

        // 1. The written level: exchanged with the main note's after a second.
        int lev = levtrue;
        // With lheadrx and the main note at level 30, the chord note at 29 carries crdright and
        // its head is written at 30. Accidental and MIDI key keep levtrue, so they still belong to
        // 29.
        if ((flagOn(iaccflg, field::lheadrx) && levtrue == levnote - 1) ||
            (flagOn(iaccflg, field::lheadlx) && levtrue == levnote + 1))
            lev = levnote;

        // 2-3. Dot shifts; option Ad lowers the dot of a head on a line.
        int dotdy = fieldValue(sh, field::crddotdy);
        const bool hasdot = flagOn(w, field::crdhasdot);
        if (comarp.idotdn2v != 0 && commvl.nvmx(iv) == 2 && ivx <= all.nstaves && !powerOfTwo(idurmain) &&
            (lev - levmid) % 2 == 0) {
            // A note with its own dot shift gets the drop added to it, so that one dotmov covers
            // both: 5 becomes -15, or -1.5 levels.
            if (hasdot)
                dotdy -= kAdDrop;
            else
                dotmov(-2.0f, 0.0f, texlineq, lentexln, idbl);
        }
        if (hasdot)
            dotmov(static_cast<float>(dotdy) * 0.1f, static_cast<float>(fieldValue(sh, field::crddotdx)) * 0.1f,
                   texlineq, lentexln, idbl);

        // 4. Ornaments.
        if (comtrill.icrdornw(k) > 0) {
            std::string orn;
            int lenorn = 0;
            putorn(comtrill.icrdornw(k), lev, levnote, idurmain, ivx, levmid, marknote, orn, lenorn, inote, 0, true);
            if (lenorn > 0) addstr(orn, lenorn, texlineq, lentexln);
        }

        // 5-7. The accidental, the head and the pitch.
        std::string& note = chordNoteText;
        note.clear();
        if (flagOn(w, field::crdhasac) && !flagOn(w, field::crdnoprt)) {
            int code = getField(w, field::crdaccode);
            if (spfacs.wbigacc != kBigAccidentalsOff) code += kBigForm;
            // An empty field gives -107, which doacc takes as no shift; 100 gives -7, a shift of
            // 0.35 to the left.
            int iaccsh = getField(sh, field::crdaccdx) - kNoShiftField;
            int lenacc = 0;
            doacc(iaccsh, getField(sh, field::crdaccdy), chordAccidentalText, lenacc, code, levtrue, ncmid(iv, inote),
                  flagOn(w, field::crdcaut));
            if (lenacc > 0) {
                note = chordAccidentalText;
                commidi.iscrdacc = true;
            }
        }
        appendHeadMacro(note, w, idurmain, lddot, isdotxtup);
        std::string& pitch = chordPitchText;
        int lenpitch = 0;
        notefq(pitch, lenpitch, lev, levmid);
        // TeX would read a letter directly after the head macro as part of its name, so the blank
        // must end the name.
        if (lenpitch == 1) {
            // A lone letter after a blank.
            note += ' ';
            note += pitch[0];
        } else {
            note.append(pitch, 0, static_cast<std::size_t>(lenpitch));
        }

        // 8-9. The arpeggio, then the note.
        if (flagOn(w, field::crdarp)) putarp(tnote, ivx, inote, lev, levmid, texlineq, lentexln);
        addstr(note, texlineq, lentexln);

        // 10. The chord note's key for the MIDI note writer.
        if (commidi.ismidion) {
            commidi.ncrdmid += 1;
            // Tested after counting but before addmidi, so a chord of exactly kMidiChordNotes
            // notes still passes.
            if (commidi.ncrdmid > kMidiChordNotes) {
                consoleWrite("\n");
                consoleLine("21 chord notes is too many for midi processor");
                stop1();
            }
            addmidi(commidi.ichanline(iv, ivx > iv ? 2 : 1), levtrue, getField(w, field::crdaccode), comtop.keynow,
                    1.0f, false, false);
        }
    }
    commidi.iscrdcol = false;
}

}  // namespace zvk
