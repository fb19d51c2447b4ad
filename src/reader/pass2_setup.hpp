// The second pass's set-up around the note reader: at the pass start, before each input block, after it.
#pragma once

namespace zvk {

// What the second pass takes from the first pass's hand-over file before
// the reader runs: the note-head width (points), the title base position
// and the key signature in force (transposition included).
struct HandoverStart {
    float hdwidth = 0.0f;
    float aftrule = 0.0f;  // space after a bar line, elastic units
    int ititbase = 16;
    int keynow = 0;
};

// Start of every second pass: every record of the pass back to its start
// values (the first pass's hand-over and the MIDI settings excepted), the
// write guard from isfinal, the line buffer rewound, the header read again
// (getset) with the values the reader needs, and the meter and pickup of
// the first bar. The body scratch file is opened empty (the TeX lines that
// the reader writes itself go there while the write guard is set). A dry
// pass and the writing pass thus read alike.
void startSecondPass(bool isfinal, const HandoverStart& handover);

// Before each input block: the block's side-list counters, the voices of
// every staff, staff and voice 1.
void startInputBlock2();

// Reads the block: getnote until the block's last line ends. False when the
// input ended instead (the piece is over).
bool readInputBlock();

// After the block is read, before it is written: the writers walk the user
// shifts and dot shifts from their start, and count the voltas again.
void finishInputBlock2();

// After the block is written: the first block, and its pickup, are over.
void afterBlockWritten2();

}  // namespace zvk
