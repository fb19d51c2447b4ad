// Records of the first pass that the input layer and the header reader use.
#pragma once

#include "common/capacities.hpp"
#include "common/table.hpp"
#include "common/text.hpp"

namespace zvk {

// Note counts and reading state of the first pass.
struct A1ll {
    Line srclineq;     // the first pass's current input line
    int icol1 = 128;   // column of the current line (128: fetch a new line)
    int nv1 = 0;       // staves
    int mtrnread = 0;  // meter numerator for timing
    int nbarblk = 0;   // bars of the current block
    int lenbar = 0;    // length of the current bar in 64ths
    int ibar1 = 0;     // bar being measured, counted within its block
    int iv1 = 1;       // current staff
    int lenbarful = 0;  // full bar length of the header meter
    int lenpick = 0;    // pickup length in 64ths (0: none)
    bool firstblk = true;    // the first input block is being read
    bool mtrchgblk = false;  // this block changed the meter
    Table<int, 1, kMaxStaves, "itimeblk"> itimeblk;  // time read in the block by each voice, 64ths
    Table<int, 1, kMaxStaves, "nnotes1"> nnotes1;  // notes of each voice in the block
    Table2<int, 1, kMaxStaves, 1, kNotesPerVoice, "ndur1"> ndur1;      // durations in 64ths
    Table2<bool, 1, kMaxStaves, 1, kNotesPerVoice, "isrest1"> isrest1;  // the note is a rest
    Table2<int, 1, kMaxStaves, 1, kMaxBarsPerBlock, "nncumbar"> nncumbar;  // notes up to the end of bar j
    // Events of the bar being measured, in time order.
    Table<int, 1, kBarEvents, "ievvoice"> ievvoice;  // voice of the event
    Table<int, 1, kBarEvents, "ievnote"> ievnote;    // its note within the bar
    Table<float, 1, kBarEvents, "evtime"> evtime;    // onset from the bar start, 64ths
    Table<float, 1, kBarEvents, "evspan"> evspan;    // time to the next onset
    Table<int, 1, kMaxStaves, "nnthisbar"> nnthisbar;  // notes of each voice in the bar
};

// Reader state of the first pass.
struct C1omget {
    bool inputend1 = false;  // no stored line is left
    int nlineinp = 0;        // current line among the stored lines
    int ninclines = 0;       // lines spliced in by include files in this pass
    int lineincl = 0;        // first line of the last spliced block
    int nincllast = 0;       // lines of the last spliced block
    int itextend = 0;        // end of the stored text
    // Named include requests: those made so far in this run of the first
    // pass, those spliced in so far by the process, and the lines that each
    // spliced request inserted, in the order of the requests. Later runs find
    // those lines already in the buffer.
    int nincreq = 0;
    int nincdone = 0;
    Table<int, 1, kMaxIncludeRequests, "nincspl"> nincspl;
    Table<int, 1, kMaxStaves, "nstafinst"> nstafinst;  // staves of each instrument
    float sysindent1 = 0.0f;  // indentation of the first system, fraction of page width
    int ititlines = 0;        // title lines given: 1 instrument, 2 title, 4 composer
    bool hdrgiven = false;    // a running header line "h" was given
    bool fbeamon1 = false;    // a forced beam is open
    int fbeamfirst1 = 0;      // the open forced beam's first note in its voice
    bool segnoblk = false;    // a segno was given in this block
    bool voltablk = false;    // a volta was given in this block
    // The scanner's memory between symbols: the first character of the last
    // symbol read, with its column, line number and line; and whether the
    // current block holds any symbol yet.
    char lastsymq = ' ';
    int lastsymcol = 0;
    int lastsymln = 0;
    Line lastsymlineq;
    bool blockbegun = false;
    int ivxfigb1 = 0;  // the one voice besides voice 1 that carries figures (0: none yet)
};

// Bar counting of the first pass.
struct C1omnotes {
    int ibarcnt = 0;   // bars counted so far
    int ibaroff1 = 0;  // bar-number offset
    float hdwidth1 = 0.0f;  // note-head width in points
    int idurcode1 = 0;        // duration code carried from note to note
    int lddot1 = 0;           // 1: a double dot on the note being read
    int ibarmrst1 = 0;        // bar of the block holding the multibar rest (0: none)
    int nbarmbr1 = 0;         // bars of that multibar rest
    bool clefpend1 = false;   // a clef change waits for its note
    // Per bar of the piece: "W" value (-1: none), user shifts in points, and
    // the first entry of its spacing segments (bar b also sets entry b + 1).
    Table<float, 1, kBarSlots, "wspbar1"> wspbar1 = Table<float, 1, kBarSlots, "wspbar1">::filled(-1.0f);
    Table<float, 1, kBarSlots, "shftbar1"> shftbar1;
    Table<int, 1, kBarSlots, "segfirst1"> segfirst1{1};
    // The piece's spacing segments: units, interval (64ths) and squeeze.
    Table<int, 1, kSegmentSlots, "segunit1"> segunit1;
    Table<float, 1, kSegmentSlots, "segtint1"> segtint1;
    Table<float, 1, kSegmentSlots, "segsqz1"> segsqz1;
};

// Key table and instrument count.
struct Comkeys {
    int noinst = 0;
    Table<int, 1, 18, "keysig1"> keysig1;
    int nkeys1 = 1;                                   // entries of the key table
    Table<int, 1, kKeySlots, "ibarkey1"> ibarkey1{1};  // bars completed before entry k takes effect
    Table<int, 1, kKeySlots, "keymidbar1"> keymidbar1;  // 1: change inside a bar
    int ikeyini = 0;
    bool keychgblk = false;  // a key change was given in this block
    int keytrans1 = 0;       // key change caused by a transposition
    int nbarmbrs1 = 0;       // multibar rest of staff 1, compared on the later staves
    bool ornrept1 = false;   // repeated ornaments on
    bool lgrpshft1 = false;  // a group shift is on
    bool lshftbar1 = false;  // a bar ended while a group shift was on
    bool stemrept1 = false;  // sticky stem shortening on
};

struct Commus {
    int musicsize = 0;
    float wheadfac = 0.3f;
};

// Lines of music of each staff and the xtuplet flags of the first pass.
struct C1ommvl {
    float aftrule1 = 1.0f;  // elastic space after a bar line
    Table<int, 1, kMaxStaves, "nvmx1"> nvmx1;        // lines of music on each staff
    Table2<int, 1, kMaxStaves, 1, 2, "ivmx1"> ivmx1;  // voice of line j of a staff
    int ivx1 = 1;           // current voice
    Table2<int, 1, kMaxStaves, 1, kNotesPerVoice, "itupflg1"> itupflg1;  // bit 18 doubled, bit 27 dotted
};

// Piece-wide switches that the first pass's options set.
struct Comnvst {
    bool nobigist = false;   // "Av" in the first block: no large-interstaff form
    bool tuplettex = false;  // "AT" given
};

inline constinit A1ll a1ll;
inline constinit C1omget c1omget;
inline constinit C1omnotes c1omnotes;
inline constinit Comkeys comkeys;
inline constinit Commus commus;
inline constinit C1ommvl c1ommvl;
inline constinit Comnvst comnvst;

}  // namespace zvk
