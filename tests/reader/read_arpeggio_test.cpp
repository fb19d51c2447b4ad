// The arpeggio symbol "?" in the second pass: the mark on a note or chord note and the list of shifted arpeggios.
#include <gtest/gtest.h>

#include <string>

#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "reader/per_note_store.hpp"
#include "reader/read_arpeggio.hpp"
#include "reader/reader_position.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

// Reads the "?" in column 1 of `input` after note 4 of voice 3.
int readArpeggio(test::Harness& h, const std::string& input, int ip = 4) {
    EXPECT_TRUE(test::placeReader(h, input, 1));
    commvl.ivx = 3;
    all.nn(3) = ip;
    return test::stopStatus([&] { readArpeggioItem(ip); });
}

TEST(Arpeggios, MarkASingleNote) {
    test::ReaderHarness h;
    ASSERT_EQ(readArpeggio(h, "? c4 /\n"), -1) << h.console();
    EXPECT_TRUE(flagOn(all.iornflg(3, 4), field::larpegg));
    EXPECT_EQ(comarpshift.narpsh, 0);
    EXPECT_EQ(all.iccol, 1);  // the blank is read again as the end of the item
}

TEST(Arpeggios, MarkTheLastChordNoteOfAChord) {
    test::ReaderHarness h;
    setFlag(all.iposbm(3, 4), field::lchord);
    comtrill.ncrdnote = 2;
    ASSERT_EQ(readArpeggio(h, "? c4 /\n"), -1) << h.console();
    EXPECT_TRUE(flagOn(comtrill.icrdword(2), field::crdarp));
    EXPECT_FALSE(flagOn(comtrill.icrdword(1), field::crdarp));
    EXPECT_FALSE(flagOn(all.iornflg(3, 4), field::larpegg));
}

TEST(Arpeggios, AShiftGoesToTheList) {
    test::ReaderHarness h;
    ASSERT_EQ(readArpeggio(h, "?-1.5 c4 /\n"), -1) << h.console();
    ASSERT_EQ(comarpshift.narpsh, 1);
    EXPECT_EQ(comarpshift.ivxarpsh(1), 3);
    EXPECT_EQ(comarpshift.iparpsh(1), 4);
    EXPECT_FLOAT_EQ(comarpshift.xarpsh(1), 1.5f);
    EXPECT_TRUE(flagOn(all.iornflg(3, 4), field::larpegg));
    EXPECT_EQ(all.iccol, 5);  // the blank after the number is read again
}

TEST(Arpeggios, TwentyShiftsPerBlock) {
    test::ReaderHarness h;
    for (int i = 1; i <= 20; ++i) ASSERT_EQ(readArpeggio(h, "?-1 c4 /\n"), -1) << i;
    EXPECT_EQ(readArpeggio(h, "?-1 c4 /\n"), 1);
    EXPECT_NE(h.console().find("xarpsh"), std::string::npos) << h.console();
    EXPECT_EQ(comarpshift.narpsh, 20);
}

TEST(Arpeggios, BeforeTheFirstNoteAreRefused) {
    test::ReaderHarness h;
    EXPECT_EQ(readArpeggio(h, "? c4 /\n", 0), 1);
    EXPECT_NE(h.console().find("must follow the note"), std::string::npos) << h.console();
    EXPECT_EQ(all.iornflg(3, 0), 0);
}

}  // namespace
}  // namespace zvk
