// The MIDI command symbol "I" in the second pass: settings stored outside check mode.
#include <gtest/gtest.h>

#include <string>

#include "common/records/midi_store.hpp"
#include "common/records/per_note_store.hpp"
#include "reader/read_midi_settings.hpp"
#include "reader/reader_position.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

TEST(MidiItems, StoreTheSettingsOfEveryStaffAndEndOnTheBlank) {
    test::ReaderHarness h;
    ASSERT_TRUE(test::placeReader(h, "Iv100:64T+12-24 c4 /\n", 1));
    all.nstaves = 2;
    ASSERT_EQ(test::stopStatus([] { readMidiItem(); }), -1) << h.console();
    EXPECT_EQ(commvel.mvelstaff(1), 99);
    EXPECT_EQ(commvel.mvelstaff(2), 63);
    EXPECT_EQ(commvel.mtrnstaff(1), 12);
    EXPECT_EQ(commvel.mtrnstaff(2), -24);
    EXPECT_EQ(all.iccol, 16);
    EXPECT_EQ(h.console(), "");
}

}  // namespace
}  // namespace zvk
