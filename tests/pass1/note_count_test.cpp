// The plain note read inline: which notes it takes, and that it leaves what
// the full note reading leaves.
#include <gtest/gtest.h>

#include <string>

#include "common/records/pass1_lists.hpp"
#include "common/records/pass1_state.hpp"
#include "driver/line_buffer.hpp"
#include "pass1/note_count.hpp"
#include "pass1/scan_block.hpp"
#include "pass1/scan_notes.hpp"
#include "pass1/scan_fixture.hpp"

namespace zvk {
namespace {

// What reading one note leaves behind.
struct NoteState {
    int col = 0;
    int nnotes = 0;
    int dur = 0;
    bool rest = false;
    int timeblk = 0;
    int nbarblk = 0;
    int idurcode = 0;
    int barnotes = 0;
    bool operator==(const NoteState&) const = default;
};

NoteState stateAfterNote() {
    NoteState s{a1ll.icol1, a1ll.nnotes1(1), 0, false, a1ll.itimeblk(1), a1ll.nbarblk, c1omnotes.idurcode1,
                c1omlists.nbarnotes1(1)};
    if (s.nnotes > 0) {
        s.dur = a1ll.ndur1(1, s.nnotes);
        s.rest = a1ll.isrest1(1, s.nnotes);
    }
    return s;
}

enum class Reader { plain, full };

// Reads the block's first symbol, a note whose voice has `before` 64ths
// in the block already, with the given reader; `taken` tells whether the
// plain reader took it.
NoteState readFirstNote(const std::string& music, int before, Reader reader, bool& taken) {
    test::MusicScan scan(music);
    startInputBlock();
    a1ll.itimeblk(1) = before;
    c1omnotes.idurcode1 = 4;  // a quarter carried from an earlier note
    char letter = ' ';
    EXPECT_TRUE(g1etchar(a1ll.srclineq, a1ll.icol1, letter));
    taken = true;
    if (reader == Reader::plain) {
        taken = scanPlainNote(letter);
    } else {
        int lfigon = 0;
        scanNote(letter, 0, lfigon);
    }
    return stateAfterNote();
}

struct PlainCase {
    const char* name;
    const char* music;
    int before;  // 64ths of the voice before the note
    bool taken;
};

class PlainNote : public ::testing::TestWithParam<PlainCase> {};

TEST_P(PlainNote, IsTakenOnlyWhenPlainAndLeavesWhatTheFullReadingLeaves) {
    const PlainCase& c = GetParam();
    bool taken = false;
    const NoteState plain = readFirstNote(c.music, c.before, Reader::plain, taken);
    EXPECT_EQ(taken, c.taken);
    if (!c.taken) {
        EXPECT_EQ(plain.col, 1);  // nothing read
        EXPECT_EQ(plain.nnotes, 0);
        return;
    }
    bool unused = false;
    const NoteState full = readFirstNote(c.music, c.before, Reader::full, unused);
    EXPECT_EQ(plain, full);
    EXPECT_EQ(plain.nnotes, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlainNote,
    ::testing::Values(PlainCase{"letterAlone", "c d /", 0, true},
                      PlainCase{"letterAndDigit", "c8 d /", 0, true},
                      PlainCase{"restAndDigit", "r2 d /", 0, true},
                      PlainCase{"noteEndsTheBar", "c4 d /", 48, true},
                      PlainCase{"noteFillsTheBar", "c0 /", 0, true},
                      PlainCase{"noteInTheSecondBar", "c8 d /", 72, true},
                      PlainCase{"restAloneMayFillTheBar", "r d /", 0, false},
                      PlainCase{"dot", "c4d d /", 0, false},
                      PlainCase{"octave", "c43 d /", 0, false},
                      PlainCase{"pair", "c4.d /", 0, false},
                      PlainCase{"accidental", "cs d /", 0, false},
                      PlainCase{"digitThenOption", "c8u d /", 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A note at the right end of the line ends at the blank past column 128,
// as the full reading leaves it.
TEST(PlainNote, AtTheLineEnd) {
    for (const std::string tail : {"c", "c8"}) {
        const std::string music = "c4 " + std::string(123 - tail.size(), ' ') + "d " + tail;
        ASSERT_EQ(music.size(), 128u);
        for (const Reader reader : {Reader::plain, Reader::full}) {
            test::MusicScan scan(music);
            startInputBlock();
            char ch = ' ';
            int lfigon = 0;
            // Past the first two notes to the last one.
            for (int k = 0; k < 3; ++k) {
                do {
                    ASSERT_TRUE(g1etchar(a1ll.srclineq, a1ll.icol1, ch));
                } while (ch == ' ');
                if (reader == Reader::plain && k == 2) {
                    EXPECT_TRUE(scanPlainNote(ch)) << tail;
                } else {
                    scanNote(ch, 0, lfigon);
                }
            }
            EXPECT_EQ(a1ll.icol1, 129) << tail;
            EXPECT_EQ(a1ll.nnotes1(1), 3) << tail;
            EXPECT_EQ(a1ll.ndur1(1, 3), tail == "c" ? 16 : 8) << tail;
        }
    }
}

}  // namespace
}  // namespace zvk
