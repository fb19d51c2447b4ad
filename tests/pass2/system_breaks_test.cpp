// The resolution of a system's deferred amounts and hard spaces with its stretch, and the equal-spacing marks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/format.hpp"
#include "common/records/deferred_values.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/per_note_store.hpp"
#include "common/records/score_layout.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/scratch_units.hpp"
#include "common/records/system_sums.hpp"
#include "pass2/driver_state.hpp"
#include "pass2/system_breaks.hpp"
#include "support/harness.hpp"

namespace zvk::test {
namespace {

TEST(SystemBreaks, PendingAmountsResolveWithTheStretch) {
    Harness h;
    queuePending(comas2, 6.0f, 2.0f);   // 6 / 2 - 2 = 1
    queuePending(comas2, 6.0f, 4.0f);   // 6 / 2 - 4 = -1, clamped: the room was positive
    queuePending(comas2, 6.0f, -4.0f);  // 6 / 2 - |-4| = -1, not clamped
    drv.hardfix = {8.0f, 8.0f};
    drv.hardroom = {3.0f, 5.0f};
    drv.nhspsys = 2;
    comask.sysfixw = 20.0f;
    comask.syselused = 3.0f;
    resolveSystem(2.0f);
    ASSERT_EQ(comas3.nastval, 3);
    EXPECT_FLOAT_EQ(comas3.astval(1), 1.0f);
    EXPECT_FLOAT_EQ(comas3.astval(2), 0.0f);
    EXPECT_FLOAT_EQ(comas3.astval(3), -1.0f);
    ASSERT_EQ(comhsp.nhardsp, 2);
    EXPECT_FLOAT_EQ(comhsp.hardspval(1), 2.0f);  // 8 - 3 x 2
    EXPECT_FLOAT_EQ(comhsp.hardspval(2), 0.0f);  // 8 - 5 x 2 = -2, raised to 0
    EXPECT_EQ(comas2.nsyspend, 0);
    EXPECT_EQ(drv.nhspsys, 0);
    EXPECT_EQ(comask.sysfixw, 0.0f);
    EXPECT_EQ(comask.syselused, 0.0f);
}

TEST(SystemBreaks, HardSpaceAtAStretchOfThree) {
    Harness h;
    drv.hardfix = {8.0f};
    drv.hardroom = {3.0f};
    drv.nhspsys = 1;
    resolveSystem(3.0f);
    EXPECT_FLOAT_EQ(comhsp.hardspval(1), 0.0f);  // 8 - 9, raised to 0
}

TEST(SystemBreaks, EqualSpacingMarksByPlaceOnThePage) {
    struct Case {
        int nsyspg;
        int isyspage;
        const char* mark;
    };
    for (const Case& c : {Case{3, 1, "\\starteq%"}, Case{3, 2, "\\endeq%"}, Case{3, 0, ""}, Case{2, 1, "\\starteq%"},
                          Case{2, 0, ""}, Case{1, 0, "\\endeq%"}, Case{4, 3, "\\endeq%"}, Case{4, 2, ""}}) {
        Harness h;
        bodyFile.open();
        comnotes.ipage = 1;
        comnotes.nsyspg(1) = c.nsyspg;
        drv.isyspage = c.isyspage;  // 0: the page's last system, whose start reset it
        comlast.texout = 0;         // written in every pass
        equalSpacingMarks();
        const auto& records = bodyFile.records();
        if (*c.mark == '\0') {
            EXPECT_TRUE(records.empty()) << c.nsyspg << " " << c.isyspage;
        } else {
            ASSERT_EQ(records.size(), 1u) << c.nsyspg << " " << c.isyspage;
            EXPECT_EQ(records[0], c.mark);
        }
    }
}

// The second system of a page starts at bar 10 of a one-staff piece in
// treble clef, with an upward slur open in the top staff that reached level
// 44; the body lines of the line break.
std::vector<std::string> breakWithOpenSlur(int key) {
    Harness h;
    bodyFile.open();
    comlast.texout = 1;
    all.nstaves = 1;
    all.msizept = 20;
    commvl.nvmx(1) = 1;
    commvl.ivmx(1, 1) = 1;
    comcc.nclefch(1) = 1;
    comcc.levmidch(1, 1) = 35;
    comtop.keynow = key;
    comtop.pagewid = 524.0f;
    comsln.ibnraise = 3;
    comsln.levupsl = 44;
    comask.aftrule = 1.0f;
    all.isyscnt = 1;
    drv.nbarsys = 9;
    drv.elsys = 100.0f;
    drv.ibartot = 10;
    drv.isyspage = 1;
    drv.npages = 1;
    comnotes.ipage = 1;
    comnotes.nsyspg(1) = 3;
    handoverFile.open();
    handoverFile.write(fmtInt(1, 5) + fmtExp(20.0f, 12, 3) + fmtExp(1.0f, 12, 3) + fmtExp(0.0f, 12, 3) +
                       fmtExp(0.0f, 12, 3) + fmtExp(1.0f, 12, 3));
    handoverFile.rewind();
    StretchTable stretchsys;
    startSystem(stretchsys);
    return bodyFile.records();
}

TEST(SystemBreaks, BarNumberRaisedOverAnOpenUpwardSlur) {
    // 44 - (35 + 3 + 1) = 5 internotes more, for the break only.
    EXPECT_EQ(breakWithOpenSlur(1), (std::vector<std::string>{"\\def\\raisebarno{8.5\\internote}%", "\\alaligne",
                                                            "\\def\\raisebarno{3.5\\internote}%"}));
    // Three sharps take more room than the two digits of the bar number.
    EXPECT_EQ(breakWithOpenSlur(3), (std::vector<std::string>{"\\alaligne"}));
}

}  // namespace
}  // namespace zvk::test
