// The second pass's per-note store: one block of notes per voice, its counters, the bar's note list, the slur list.
#pragma once

#include <cstdint>

#include "common/capacities.hpp"
#include "common/table.hpp"
#include "common/text.hpp"

namespace zvk {

template <TableName Name>
using NoteWords = Table2<std::int32_t, 1, kMaxStaves, 1, kNotesPerVoice, Name>;

struct All {
    // Per note (voice, note) of the block being read.
    Table2<int, 1, kMaxStaves, 1, kNotesPerVoice, "levnote"> levnote;  // pitch level, or a rest code
    Table2<int, 1, kMaxStaves, 1, kNotesPerVoice, "lennote"> lennote;  // duration in 64ths
    NoteWords<"mbeamst"> mbeamst;
    NoteWords<"iposbm"> iposbm;
    NoteWords<"iaccflg"> iaccflg;
    NoteWords<"marknote"> marknote;
    NoteWords<"irestflg"> irestflg;
    // Row 0 of each voice holds the ornaments repeated on every note.
    Table2<std::int32_t, 1, kMaxStaves, 0, kNotesPerVoice, "iornflg"> iornflg;
    // Figure marks of figure line k (1 voice 1, 2 the other figure voice).
    Table2<int, 1, kFigureLines, 1, kNotesPerVoice, "lfignote"> lfignote;

    // Per voice and per block.
    Table<int, 1, kMaxStaves, "nn"> nn;          // notes read so far in the block
    Table<int, 1, kMaxStaves, "itimev"> itimev;  // time read so far in the block, 64ths
    Table2<int, 1, kMaxStaves, 1, kMaxBarsPerBlock, "ipbarend"> ipbarend;  // nn at the end of bar k
    int nbarsblk = 0;  // bars completed by the voice being read; after the block, its bars
    int lbarcur = 0;   // length of the bar being read, 64ths
    int lbarfull = 0;  // length of a full bar of the current meter, 64ths
    int lpickup = 0;   // length of the pickup bar (0: none)
    int lfirstbk = 1;  // nonzero while the first input block is read and written
    int iccol = 128;   // column of the last character taken (128: fetch a new line)
    Line srclineq;     // the second pass's current input line
    int iv = 1;        // current staff
    int nstaves = 0;   // staves of the current layout

    // The bar's time-ordered note list: start of entry j from the bar's start, 64ths.
    Table<float, 1, kNotesPerVoice, "tpos"> tpos;

    // The slur and tie list: four packed words per record.
    Table<std::int32_t, 1, kSlurRecords, "islrec1"> islrec1;
    Table<std::int32_t, 1, kSlurRecords, "islrec2"> islrec2;
    Table<std::int32_t, 1, kSlurRecords, "islrec3"> islrec3;
    Table<std::int32_t, 1, kSlurRecords, "islrec4"> islrec4;
    int nslrec = 0;

    // Meter for timing and as printed, music size, staff separators.
    int metnum = 0;
    int metden = 0;
    int metnump = 0;
    int metdenp = 0;
    int msizept = 0;
    Table<char, 1, kMaxStaves, "sepstaff"> sepstaff = Table<char, 1, kMaxStaves, "sepstaff">::filled(' ');

    // The bar being laid out and written: its number in the block, the
    // system, the entry of the bar list being written.
    int ibarblk = 0;
    int isyscnt = 0;
    int jposcur = 0;

    // The bar's time-ordered note list (with tpos above): voice and note of
    // entry j, time to the next entry, spacing duration of its note.
    Table<int, 1, kNotesPerVoice, "ivxpos"> ivxpos;
    Table<int, 1, kNotesPerVoice, "ippos"> ippos;
    Table<float, 1, kNotesPerVoice, "dtpos"> dtpos;
    Table<float, 1, kNotesPerVoice, "durpos"> durpos;
    // Position of each note from the bar's start, elemskip units.
    Table2<float, 1, kMaxStaves, 1, kNotesPerVoice, "xnotesk"> xnotesk;
    Table<int, 1, kMaxStaves, "nnbar"> nnbar;  // notes of each voice in the bar

    // The bar's beam plan: first and last note and stem side of beam k of
    // each voice. A beam holds at least one note, so a voice's bar never
    // needs more beams than it has notes.
    Table2<int, 1, kMaxStaves, 1, kBeamsPerBar, "ipbmfst"> ipbmfst;
    Table2<int, 1, kMaxStaves, 1, kBeamsPerBar, "ipbmlst"> ipbmlst;
    Table2<char, 1, kMaxStaves, 1, kBeamsPerBar, "ulbeam"> ulbeam;
    Table<int, 1, kMaxStaves, "ibmcur"> ibmcur;    // beam of the voice being written
    Table<int, 1, kMaxStaves, "lbmopen"> lbmopen;  // 1 while a beam of the voice is open

    // Beam and stem constants, set at every pass start.
    float rmsstmax = 8.2f;
    float stemmin = 3.9f;
    float stemdef = 6.0f;
    float slopefac = 0.0f;  // beam slope factor of the current system
    char bslash = '\\';

    // Figured bass: on in the piece, still pending per figure line, and the
    // figure drop of each figure line per system.
    int lfigon = 0;
    Table<int, 1, kFigureLines, "lfigpend"> lfigpend;
    Table2<int, 1, kFigureLines, 1, kSystemSlots, "ifigdrp"> ifigdrp;
};

inline constinit All all;

}  // namespace zvk
