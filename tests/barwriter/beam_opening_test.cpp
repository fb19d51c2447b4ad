// Beam opening and xtuplet numbers: the opening macro, user height and slope, extra levels, leading rests, levrn, the side rule, number and bracket texts.
#include <gtest/gtest.h>

#include <string>

#include "barwriter/beam_fixture.hpp"
#include "common/records/pass1_state.hpp"
#include "common/spacing_function.hpp"

namespace zvk {
namespace {

class BeamOpen : public test::BeamFixture {
protected:
    std::string open(int ip) {
        at(ip);
        std::string q;
        int n = -1;
        beamstrt(q, n, 1, bar);
        EXPECT_EQ(n, static_cast<int>(q.size()));
        return q;
    }
    // A beam that continues the height 30 recorded by an earlier one, slope s.
    static void anchoredAt30(int slope) {
        note(1, 30, 8, 1, 0.0f);
        note(2, 30, 8, 1, 1.0f);
        setFlag(all.iaccflg(1, 1), field::lbmcontn);
        beam(1, 2, 'u');
        comxtup.levanch(1, 1) = 30;
        comxtup.ibmslope(1) = slope;
    }
    BarArrays bar;
};

TEST_F(BeamOpen, OpeningMacro) {
    anchoredAt30(3);
    EXPECT_EQ(open(1), "\\ibu1d3");
    EXPECT_EQ(comxtup.levbmstrt(1), 30);
    EXPECT_EQ(comxtup.ibmanch(1), 1);
    anchoredAt30(-2);
    comxtup.ibmanch(1) = 0;
    comoct.ioctave = 0;
    EXPECT_EQ(open(1), "\\ibu1d{-2}");
    // Two extra levels open and close at once.
    anchoredAt30(3);
    comxtup.ibmanch(1) = 0;
    comoct.ioctave = 0;
    setField(all.marknote(1, 1), field::nbmxtra, 2);
    EXPECT_EQ(open(1), "\\ibbbu1d3\\tbbbu1\\tbbu1");
}

TEST_F(BeamOpen, UserHeightAndSlope) {
    // 30, 32, 34 stems down: slope 2, start 31 ("e").
    note(1, 30, 8, 1, 0.0f);
    note(2, 32, 8, 1, 2.0f);
    note(3, 34, 8, 1, 4.0f);
    beam(1, 3, 'l');
    EXPECT_EQ(open(1), "\\ibl1e2");
    // Height +2 and slope +12 (limited to 9): start 33 ("g").
    setField(all.iposbm(1, 1), field::ibmhgt30, 32);
    setField(all.iposbm(1, 1), field::ibmslp30, 42);
    strtmid = Strtmid{};
    comoct.ioctave = 0;
    EXPECT_EQ(open(1), "\\ibl1g9");
    EXPECT_EQ(comxtup.levbmstrt(1), 33);
    EXPECT_EQ(comxtup.ibmslope(1), 9);
}

TEST_F(BeamOpen, PlainBeamWithALeadingRest) {
    // [ r8 c' d' ]: the rest alone, then the beam opens at c' with its start
    // moved along the slope: slope 1, start (69 - 0.25 x 6) / 2 = 33.75 -> 34,
    // then 34 + 1 x 2 / 4 = 34.5 -> 35 ("{'b}").
    rest(1, 8, 1, 0.0f);
    note(2, 34, 8, 1, 2.0f);
    note(3, 35, 8, 1, 4.0f);
    beam(1, 3, 'u');
    EXPECT_EQ(open(1), "\\ds");
    EXPECT_EQ(strtmid.ibmstate(1), 2);
    EXPECT_EQ(all.ipbmfst(1, 1), 2);
    EXPECT_EQ(all.lennote(1, 1), 8);
    EXPECT_EQ(open(2), "\\ibu1{'b}1");
    EXPECT_EQ(strtmid.ibmstate(1), 0);
}

TEST_F(BeamOpen, BeamedXtupletWithTwoLeadingRests) {
    // A triplet of eighths r r c, stems down.
    rest(1, 0, 1, 0.0f);
    setFlag(all.irestflg(1, 1), field::ltupbeg);
    rest(2, 0, 1, 1.0f);
    note(3, 40, 16, 1, 2.0f);
    beam(1, 3, 'l');
    comask.hdwidth = 6.0f;
    comask.ptperel1 = 3.0f;
    const std::string first = open(1);
    EXPECT_NE(first.find("\\xnum{"), std::string::npos);
    EXPECT_EQ(first.substr(first.size() - 3), "\\ds");
    EXPECT_EQ(comxtup.ixtcur(1), 1);
    EXPECT_EQ(strtmid.ibmstate(1), 1);
    EXPECT_TRUE(flagOn(all.marknote(1, 2), field::ltupoff));
    EXPECT_TRUE(flagOn(all.irestflg(1, 2), field::ltupbeg));
    // The second rest takes over the xtuplet without a number and without
    // counting it again.
    EXPECT_EQ(open(2), "\\ds");
    EXPECT_EQ(comxtup.ixtcur(1), 1);
    EXPECT_EQ(strtmid.ibmstate(1), 2);  // the beam opens at c
}

TEST(XtupletNumbers, RestLevels) {
    const std::int32_t restFlag = 1;  // lrest
    EXPECT_EQ(levrn(0, restFlag, -1, 35, 1), 34);
    EXPECT_EQ(levrn(0, restFlag, -1, 35, 2), 32);
    EXPECT_EQ(levrn(0, restFlag, -1, 35, 4), 32);
    EXPECT_EQ(levrn(0, restFlag, 1, 35, 0), 37);
    EXPECT_EQ(levrn(103, restFlag, 1, 35, 3), 41);  // offset +3, then 3 x 1
    EXPECT_EQ(levrn(97, restFlag, 1, 35, 3), 35);   // offset -3
    EXPECT_EQ(levrn(40, 0, -1, 35, 1), 40);
}

TEST_F(BeamOpen, SideRule) {
    for (int i = 1; i <= 3; ++i) note(i, 40, i == 3 ? 16 : 0, 1, static_cast<float>(i));
    beam(1, 3, 'l');
    commvl.ivx = 1;
    int iud = 0, ivxt = 0, ixtoff = 0;
    float xlev = 0.0f;
    xtupletSide(1, 3, iud, ivxt, ixtoff, xlev);
    EXPECT_EQ(iud, 1);
    EXPECT_EQ(ivxt, 1);
    EXPECT_EQ(ixtoff, 0);
    EXPECT_FLOAT_EQ(xlev, 40.0f);
    std::string q;
    int n = 0;
    int levnum = 0;
    float mid = 1.25f;
    putxtn(3, ixtoff, 1, iud, 6.0f, 3.0f, 30, 0, 4.0f, xlev, 0, n, q, 35, levnum, mid, ivxt, 0, false);
    EXPECT_EQ(levnum, 42);
    // The middle note at 36 is within 3 of the middle line: the beam side.
    all.levnote(1, 2) = 36;
    xtupletSide(1, 3, iud, ivxt, ixtoff, xlev);
    EXPECT_EQ(ivxt, -1);
    EXPECT_EQ(ixtoff, -1);
    // Option f flips it back to the note heads, and the note-head side to the beam.
    setFlag(all.irestflg(1, 1), field::ltupflip);
    xtupletSide(1, 3, iud, ivxt, ixtoff, xlev);
    EXPECT_EQ(ivxt, 1);
    EXPECT_EQ(ixtoff, 0);
    all.levnote(1, 2) = 40;
    xtupletSide(1, 3, iud, ivxt, ixtoff, xlev);
    EXPECT_EQ(ivxt, -1);
    EXPECT_EQ(ixtoff, -1);
}

TEST_F(BeamOpen, NumberTexts) {
    struct Case {
        int number;
        float offset;
        bool bracket;
        float xlev;
        const char* expected;
    };
    // Note-head side below (iud -1): level xlev - 1 - 3.
    for (const Case c : {Case{3, 1.25f, false, 33.0f, "\\xnum{1.25}c3"}, Case{12, 0.5f, true, 42.0f, "\\xnumt{0.50}{'e}{12}"},
                         Case{3, 12.5f, false, 33.0f, "\\xnum{12.50}c3"}, Case{3, -0.3f, false, 33.0f, "\\xnum{-0.30}c3"}}) {
        comoct.ioctave = 0;
        std::string q;
        int n = 0;
        int levnum = 0;
        float mid = c.offset;
        putxtn(c.number, 0, 1, -1, 6.0f, 3.0f, 30, 0, 4.0f, c.xlev, 0, n, q, 35, levnum, mid, -1, 0, c.bracket);
        EXPECT_EQ(q, c.expected);
        EXPECT_EQ(n, static_cast<int>(q.size()));
    }
    // On the beam side of a sixteenth group: half a head to the right, then
    // the beam's level there plus 10 and 1 more.
    std::string q;
    int n = 0;
    int levnum = 0;
    float mid = 2.0f;
    putxtn(3, 1, 2, -1, 6.0f, 3.0f, 30, 4, 4.0f, 33.0f, 0, n, q, 35, levnum, mid, 1, 0, false);
    EXPECT_FLOAT_EQ(mid, 3.0f);
    EXPECT_EQ(levnum, 30 + 3 + 10 + 1);
    // Suppressed: nothing written, the level still given.
    q.clear();
    n = 0;
    std::int32_t off = 0;
    setFlag(off, field::ltupoff);
    putxtn(3, 0, 1, -1, 6.0f, 3.0f, 30, 0, 4.0f, 33.0f, off, n, q, 35, levnum, mid, -1, 0, false);
    EXPECT_EQ(q, "");
    EXPECT_EQ(n, 0);
    EXPECT_EQ(levnum, 29);
}

TEST(XtupletNumbers, SlopeTextAppended) {
    const struct {
        int slope;
        const char* text;
    } cases[] = {{0, "0"}, {9, "9"}, {3, "3"}, {-1, "{-1}"}, {-9, "{-9}"}, {10, "{10}"}, {-10, "{-10}"}, {-12, "{-12}"}};
    for (const auto& c : cases) {
        std::string out = "\\ibu0a";
        appendSlopeText(out, c.slope);
        EXPECT_EQ(out, std::string("\\ibu0a") + c.text) << c.slope;
        EXPECT_EQ(slopeText(c.slope), c.text) << c.slope;
    }
}

TEST_F(BeamOpen, Bracket) {
    for (int i = 1; i <= 3; ++i) note(i, 40, i == 3 ? 16 : 0, 0, 0.0f);
    comeskz2.eskzadj(1, 3) = 2.5f * feon(8.0f);
    bar.sqzseg(1) = 1.0f;
    comnsp.segdur(1) = 8.0f;
    beam(1, 3, 'u');
    comxtup.nxtnotes(1, 1) = 3;
    comxtup.ixtcur(1) = 1;
    comxtup.xxtmid(1, 1) = 1.0f;
    comipb.medslope = -0.3f;
    at(1);
    std::string q;
    int n = 0;
    xtbracket(1, 29, -1, 1, bar, q, n);
    EXPECT_EQ(q, "\\unbkt c{2.50}{-2}");
    EXPECT_EQ(comxtup.levbmstrt(1), 29);
    EXPECT_EQ(comxtup.ibmslope(1), -2);
}

}  // namespace
}  // namespace zvk
