// Capacities of the fixed tables shared by the passes.
#pragma once

namespace zvk {

inline constexpr int kLineColumns = 128;       // columns of an input line
inline constexpr int kMaxInputLines = 3999;    // lines the loader accepts
inline constexpr int kLineSlots = 4000;        // entries of the line-length table
inline constexpr int kTextCapacity = 65536;    // characters of stored line text
inline constexpr int kMaxJobName = 44;         // characters of a job name
inline constexpr int kMaxStaves = 12;          // staves (and voices) of a score
inline constexpr int kMidiTracks = 13;         // MIDI track buffers 0..12
inline constexpr int kMidiSegments = 60;       // output segments per MIDI track
inline constexpr int kMidiMacros = 20;         // MIDI macros per piece
inline constexpr int kMidiMacroPlays = (kMidiSegments - 1) / 2;  // macro plays the segment table holds
inline constexpr int kMidiTrackBytes = 24576;  // bytes of one MIDI track buffer
inline constexpr int kMidiChordNotes = 20;     // extra chord notes of one MIDI note
inline constexpr int kMidiLevels = 128;        // staff levels an accidental list can hold (one entry each)
inline constexpr int kMidiMatched = kMidiChordNotes + 1;  // carried accidentals one note and its chord match
inline constexpr int kMidiTieEvents = kMidiTrackBytes / 4;  // events a track can hold (four bytes at least)
inline constexpr int kMaxMacros = 20;          // macros per piece
inline constexpr int kMaxBars = 3998;          // bars of a piece
inline constexpr int kBarSlots = 3999;         // entries of the per-bar tables
inline constexpr int kMaxSystems = 127;        // systems of a piece
inline constexpr int kSystemSlots = 128;       // entries of the per-system tables
inline constexpr int kMaxPages = 40;           // pages of a piece
inline constexpr int kMaxOutPath = 39;         // characters of the output directory
inline constexpr int kNotesPerVoice = 200;     // notes of a voice in one block
inline constexpr int kMaxBarsPerBlock = 15;    // bars of one input block
inline constexpr int kMaxXtupletNotes = 99;    // notes of one xtuplet
inline constexpr int kMaxIncludeRequests = 3999;  // named include requests of a process
inline constexpr int kSegmentSlots = 4000;     // entries of the piece's spacing-segment list
inline constexpr int kPieceBarSlots = 4000;    // entries of the first pass's per-bar layout tables
inline constexpr int kBarEvents = 2400;        // events of one bar: every note of 12 voices
inline constexpr int kKeySlots = 18;           // entries of the first pass's key table
inline constexpr int kLineBreakSlots = 40;     // forced line breaks (entries 1..40, and entry 0)
inline constexpr int kPageBreakSlots = 18;     // forced page breaks (entries 1..18, and entry 0)
inline constexpr int kMovementSlots = 30;      // movement breaks
inline constexpr int kChordNotes = 193;        // chord notes of one block
inline constexpr int kForcedBeams = 40;        // forced beams of a voice in one block
inline constexpr int kClefEntries = 10;        // clef entries of a staff in one block
inline constexpr int kUserSpaces = 50;         // user spaces of one block
inline constexpr int kUserShifts = 20;         // user shifts (and dot shifts) of a voice in one block
inline constexpr int kSlurRecords = 202;       // records of the slur and tie list
inline constexpr int kFigureLines = 2;         // figure lines: voice 1 and one other voice
inline constexpr int kNameColumns = 79;        // columns kept of an instrument name (at least)
inline constexpr int kOutPathColumns = 40;     // columns kept of the output directory line (at least)
inline constexpr int kTrillRecords = 18;       // trills with an extension line in one block
inline constexpr int kOrnamentShifts = 63;     // shifted ornaments in one block
inline constexpr int kBreathMarks = 39;        // breath marks and caesuras in one block
inline constexpr int kGraceGroups = 37;        // grace-note groups in one block
inline constexpr int kGraceNotes = 74;         // grace notes in one block
inline constexpr int kDynamics = 99;           // dynamic marks of one block
inline constexpr int kTextDynamics = 41;       // text dynamics of one block
inline constexpr int kFiguresPerLine = 74;     // figures of one figure line in one block
inline constexpr int kLiteralStrings = 83;     // literal TeX strings kept for the notes of one block
inline constexpr int kLiteralColumns = 128;    // characters of one kept literal TeX string
inline constexpr int kFigureText = 10;         // characters kept of a figure's text
inline constexpr int kArpeggioShifts = 20;     // shifted arpeggios of one block
inline constexpr int kHeadTextColumns = 80;   // characters kept of an "h" or "l" text
inline constexpr int kTitleColumns = 120;     // characters kept of a title line
inline constexpr int kPageHeadColumns = 60;   // characters of a running page-header text
inline constexpr int kVoltaTexts = 6;         // volta texts of one block
inline constexpr int kVoltaColumns = 20;      // characters of one volta text
inline constexpr int kMaxForcedLineBreaks = kLineBreakSlots - 1;  // the layout adds an end entry
inline constexpr int kMaxForcedPageBreaks = kPageBreakSlots - 1;  // the layout adds an end entry
inline constexpr int kMaxMovementArgument = 99;  // two columns of the movement line
inline constexpr int kMaxKeyAccidentals = 7;  // sharps or flats of a key signature
inline constexpr int kBeamsPerBar = kNotesPerVoice;  // beams of a voice in one bar
inline constexpr int kBarListEntries = kNotesPerVoice;  // entries of a bar's time-ordered note list
inline constexpr int kSpacingSegments = kBarListEntries;  // spacing segments of one bar: one entry each at most
inline constexpr int kArpeggioEntries = kBarListEntries;  // arpeggio entries of one bar: one per note at most
inline constexpr int kChordAccidentals = kChordNotes + 1;  // accidentals of one chord: its notes and the main note
inline constexpr int kChordLevelLo = -128;     // lowest level the chord layout's level table holds
inline constexpr int kChordLevelHi = 255;      // highest level it holds
// Points of a chord's accidental contour: the two ends, a notch of two
// points per head set left of the stem, and at most four more per placed
// accidental.
inline constexpr int kContourPoints = 2 + 2 * kChordAccidentals + 4 * kChordAccidentals;

}  // namespace zvk
