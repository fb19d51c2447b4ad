// Start values of the records that carry the program's built-in constants.
#include <gtest/gtest.h>

#include "common/records/constant_tables.hpp"
#include "common/records/midi_store.hpp"
#include "driver/midi_channels.hpp"
#include "driver/run_driver.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

// Pins the start values of the global records that hold layout, spacing, dynamics, title and MIDI
// constants. Each test first makes a Harness and then reads the globals, comparing them with
// literals written out here. The MIDI test also spoils some values and calls setMidiStartValues,
// to show that the call itself restores them. A constant changed on purpose has to be changed here
// too.
TEST(ConstantTables, PageAndGlueConstants) {
    test::Harness h;
    // Each pair holds the value read and the value wanted. The floats are compared exactly, so the
    // wanted numbers need their f suffix: 0.4 as a double is not the number that 0.4f is. The
    // fields are copied when the list is built, which is why the Harness comes before it.
    const std::vector<std::pair<float, float>> reals = {
        {cblock.gluetop, 0.5f},    {cblock.gluebot, 0.25f},   {cblock.gluinst, 0.4f},
        {cblock.glutitle, 0.4f},   {cblock.glucomp, 0.2f},    {cblock.htinst, 12.0f},
        {cblock.httitle, 21.0f},   {cblock.htcomp, 12.0f},    {cblock.sysgap, 4.0f},
        {cblock.sysgapt, 1.6f},    {cblock.hthdr, 5.0f},      {cblock.htfigs, 5.7f},
        {cblock.stafslope, 1.071f}, {cblock.stafbase, 2.714f}, {compage.pagewid1, 524.0f},
        {compage.pageht1, 740.0f}, {combmh.bmstemx, 1.1f},    {combmh.clefroom, 2.3f},
        {comstart.xmbrfac, 0.55f}, {comtol.comptol, 0.001f}};
    for (std::size_t i = 0; i < reals.size(); ++i) EXPECT_EQ(reals[i].first, reals[i].second) << "entry " << i;
    EXPECT_EQ(cblock.ititdef, 16);
    EXPECT_EQ(cominbot.ititbase, 16);
}

TEST(ConstantTables, SpacingFactors) {
    test::Harness h;
    // The two lists are matched by position, 19 entries in each. A factor added to one needs its
    // value at the same place in the other, or the later entries are compared with the wrong
    // numbers.
    const std::vector<float> got = {spfacs.wgrace1, spfacs.wgracc,   spfacs.wacc,     spfacs.wmargin,
                                    spfacs.wgrcgap, spfacs.wclefchg, spfacs.wgrcnote, spfacs.wflag,
                                    spfacs.wdot,    spfacs.wbigacc,  spfacs.wgrcacc,  spfacs.grcslope,
                                    spfacs.warpeg,  spfacs.wrepeat,  spfacs.wdblbar,  spfacs.wdblbar2,
                                    spfacs.wmidrpt, spfacs.wbarend,  spfacs.wchdshift};
    const std::vector<float> want = {1.3333f, 0.4f, 0.7f, 0.3f,  0.2f, 2.0f, 1.0f, 0.7f, 0.7f, 0.9f,
                                     0.5f,    9.0f, 1.7f, 1.32f, 0.47f, 0.83f, 0.17f, 0.5f, 1.0f};
    EXPECT_EQ(got, want);
    // This one is a whole number, so it is checked apart from the list of floats.
    EXPECT_EQ(spfacs.lrptwid, 2);
}

TEST(ConstantTables, DynamicsAndRestTables) {
    test::Harness h;
    const int levdyn[12] = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1};
    const float hpst[12] = {2.2f, 1.7f, 1.2f, 0.7f, 1.3f, 1.3f, 0.4f, 0.8f, 1.2f, 0.8f, 1.2f, 1.6f};
    const float hpen[12] = {-2.7f, -2.2f, -1.7f, -1.2f, -2.3f, -2.1f, -1.0f, -1.7f, -2.1f, -1.6f, -1.9f, -2.3f};
    // The records count from 1 and the plain arrays from 0, hence k - 1. For example levdynmk(5)
    // is compared with levdyn[4], the last 0, and levdynmk(6) with levdyn[5], the first 1.
    for (int k = 1; k <= 12; ++k) {
        EXPECT_EQ(comdyn.levdynmk(k), levdyn[k - 1]);
        EXPECT_EQ(comdyn.xhpstmk(k), hpst[k - 1]);
        EXPECT_EQ(comdyn.xhpenmk(k), hpen[k - 1]);
    }
    EXPECT_EQ(comdyn.xhpenhp, -0.3f);
    EXPECT_EQ(comdyn.xhpsthp, 0.3f);
    const int v2[8] = {0, 0, 0, 2, 1, 4, 5, 4};
    const int v1[8] = {9, 7, 5, 5, 7, 5, 6, 6};
    for (int k = 1; k <= 8; ++k) {
        EXPECT_EQ(comkbdrests.kbrestv2(k), v2[k - 1]);
        EXPECT_EQ(comkbdrests.kbrestv1(k), v1[k - 1]);
    }
    EXPECT_FALSE(comkbdrests.kbrestson);
}

// Blank means filled with spaces to the full length, 120 for the titles and 60 for the page
// heading. An empty string would fail these comparisons.
TEST(ConstantTables, TitleTextsStartBlank) {
    test::Harness h;
    EXPECT_EQ(comtitl.titinstq, std::string(120, ' '));
    EXPECT_EQ(comtitl.titmainq, std::string(120, ' '));
    EXPECT_EQ(comtitl.titcompq, std::string(120, ' '));
    EXPECT_FALSE(comtitl.titpend);
    EXPECT_EQ(comtitl.ititlev, 0);
    EXPECT_EQ(comtrans.itransp, 0);
    EXPECT_EQ(comtrans.pgheadq, std::string(60, ' '));
}

TEST(MidiStartValues, EveryStaffAndTrack) {
    test::Harness h;
    // Three values are spoiled before the call, a single number, one staff's entry and one track's
    // entry. They must come back as 10, 127 and 1, which a routine that relied on untouched
    // records would not achieve.
    commidi.midigap = 3;
    commvel.mvelstaff(5) = 1;
    commmac.msegbeg(4, 1) = 9;
    setMidiStartValues();
    EXPECT_EQ(comver.versionq, "1.0.0");
    EXPECT_FALSE(commidi.ismidion);
    EXPECT_FALSE(commidi.isrelacc);
    EXPECT_EQ(commidi.midigap, 10);
    EXPECT_EQ(commidi.ncrdmid, 0);
    EXPECT_FALSE(commidi.iscrdcol);
    EXPECT_FALSE(commmac.istempo);
    EXPECT_FALSE(commmac.ismacrec);
    EXPECT_EQ(commmac.nsegmid, 1);
    EXPECT_EQ(comevent.miditick, 0);
    EXPECT_EQ(comevent.mticklast, 0);
    EXPECT_EQ(comslm.naccmat, 0);
    // Staves are counted from 1 to 12, while the tracks below start at 0 and so make 13 entries.
    // Staff 5, spoiled above, is among those checked.
    for (int iv = 1; iv <= 12; ++iv) {
        EXPECT_FALSE(commidi.istwoline(iv));
        EXPECT_EQ(commidi.mprogstaff(iv), 6);
        EXPECT_EQ(commvel.mvelstaff(iv), 127);
        EXPECT_EQ(commvel.mpanstaff(iv), 64);
        EXPECT_EQ(commvel.mtrnstaff(iv), 0);
    }
    for (int t = 0; t <= 12; ++t) {
        // Track 4 held 9 in its first segment before the call.
        EXPECT_EQ(commmac.msegbeg(t, 1), 1);
        EXPECT_EQ(commidi.imidi(t), 0);
        EXPECT_FALSE(commidi.isrestmid(t));
        EXPECT_EQ(commidi.trestpend(t), 0.0f);
        EXPECT_FALSE(comslm.istieon(t));
        EXPECT_EQ(comslm.ltiebeg(t) + comslm.ltieend(t) + comslm.nacctie(t), 0);
        EXPECT_EQ(comdiag.nsep69(t) + comdiag.nsep34(t), 0);
    }
}

}  // namespace
}  // namespace zvk
