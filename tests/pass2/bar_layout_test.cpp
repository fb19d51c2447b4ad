// The bar layout over bars read by the second pass: the merged note list, spacing segments, positions and beams.
#include "pass2/bar_layout.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "common/records/bar_layout.hpp"
#include "common/records/midi_store.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass1_layout.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "reader/pass2_fixture.hpp"
#include "pass2/bar_move.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {
namespace {

// A score read by the second pass, its first block laid out bar by bar.
class Layout {
public:
    // Constructing the object only prepares the input. A test must call read() once and then
    // lay(), because the layout works on the shared tables that the reading fills.
    explicit Layout(const std::string& input) : r(input) {}

    // Reads the first block; the meter's beam groups as the driver sets them.
    void read() {
        // Each stage must end with -1, meaning that it did not stop the run, before the next may
        // start. A failed ASSERT leaves just this function and not the calling test.
        ASSERT_EQ(r.pass1Status, -1) << r.h.console();
        ASSERT_EQ(r.start(), -1) << r.h.console();
        ASSERT_EQ(r.block(), -1) << r.h.console();
        // setmeter is given a copy of the numerator, so the value in the shared record stays as it
        // was read.
        int num = all.metnum;
        setmeter(num, all.metden, combeam.ibmkind, ngrpbar);
        // Plain square-root spacing: feon(t) = sqrt(t / 2).
        comeon = Comeon{};
        // Whatever the reading printed is dropped, so the tests can compare the console and log
        // with the layout's own messages.
        r.h.clearOutput();
    }

    // Lays out bar ibarblk of the block (moved to the front first when it is
    // not the first); the exit status it stopped with, or -1.
    int lay(int ibarblk = 1) {
        // After the move the bar's notes are numbered from 1 again. That is why beams of a second
        // or third bar are also expected to start at note 1.
        if (ibarblk > 1) moveBarToFront(ibarblk);
        all.ibarblk = ibarblk;
        return test::stopStatus([&] { make1bar(ngrpbar, bar); });
    }

    test::SecondPassRead r;
    BarArrays bar;
    int ngrpbar = 0;
};

using Entry = std::tuple<int, int, float>;  // voice, note, start

// The merged list is ordered by time over all voices. Taking its length from nbarlist keeps
// entries left over from an earlier, longer bar out of the comparison.
std::vector<Entry> entries() {
    std::vector<Entry> v;
    for (int j = 1; j <= comntot.nbarlist; ++j) v.emplace_back(all.ivxpos(j), all.ippos(j), all.tpos(j));
    return v;
}

// Segment l as (first entry, last entry, start, step, squeeze).
using Segment = std::tuple<int, int, float, float, float>;

// A segment is a run of list entries with one common step and squeeze. Its parts are gathered from
// two places: the step from the shared comnsp, the rest from the BarArrays passed in.
std::vector<Segment> segments(const BarArrays& bar) {
    std::vector<Segment> v;
    for (int l = 1; l <= comnsp.nsegbar; ++l)
        v.emplace_back(bar.ndxsegbeg(l), bar.ndxsegend(l), bar.tsegbeg(l), comnsp.segdur(l), bar.sqzseg(l));
    return v;
}

using Beams = std::vector<std::pair<int, int>>;

// Gives the first and last note of each of the voice's beams, in the order the layout stored them.
// Slots beyond the voice's beam count may hold old values and are not read.
Beams beamsOf(const BarArrays& bar, int ivx) {
    Beams b;
    for (int k = 1; k <= bar.nbeamgrp(ivx); ++k) b.emplace_back(all.ipbmfst(ivx, k), all.ipbmlst(ivx, k));
    return b;
}

// The note's place in the merged list, which is the way back from voice and note number to a list
// entry.
int jposnt(int ivx, int ip) { return getField(all.iposbm(ivx, ip), field::jposnt); }

// These are the widths of one step of 8 and of 4 when nothing is squeezed. The expected positions
// are sums of them, compared exactly, so they must be calculated in single precision.
const float kFeon8 = 2.0f;                      // feon(8) = sqrt(4)
const float kFeon4 = std::sqrt(2.0f);           // feon(4)

// The bar is one quarter, 16 long. Voice 1 starts notes at 0 and 8, voice 2 at 0 and 12, so the
// gaps between start times are 8, 4 and, up to the bar's end, 4.
TEST(Make1bar, TwoEighthsAgainstADottedEighthAndASixteenth) {
    Layout t(test::header2(2, "1 4 1 4") + "c8 d /\ne8d f1 /\n");
    t.read();
    ASSERT_EQ(t.lay(), -1) << t.r.h.console();
    EXPECT_EQ(entries(), (std::vector<Entry>{{1, 1, 0.0f}, {2, 1, 0.0f}, {1, 2, 8.0f}, {2, 2, 12.0f}}));
    // dtpos is the time from the entry before to this one's start only at first sight: entry 2
    // holds 8, the gap up to the next start. Entry 1 holds 0 because entry 2 starts with it, and
    // the last entry counts to the end of the bar at 16.
    EXPECT_EQ(all.dtpos(1), 0.0f);
    EXPECT_EQ(all.dtpos(2), 8.0f);
    EXPECT_EQ(all.dtpos(3), 4.0f);
    EXPECT_EQ(all.dtpos(4), 4.0f);
    EXPECT_EQ(all.durpos(2), 12.0f);
    // From 8 to 12 the shortest note sounding is voice 1's eighth, so the interval of 4 is
    // squeezed by 4 / 8 = 0.5. From 12 on the sixteenth fills its interval and the squeeze is 1.
    // The last two steps are both 4 long, but their different squeezes keep them in separate
    // segments.
    EXPECT_EQ(segments(t.bar), (std::vector<Segment>{{1, 2, 0.0f, 8.0f, 1.0f},
                                                    {3, 3, 8.0f, 4.0f, 0.5f},
                                                    {4, 4, 12.0f, 4.0f, 1.0f}}));
    // Steps: feon(8); 0.5 x feon(4 / 0.5); feon(4).
    EXPECT_EQ(all.xnotesk(1, 1), 0.0f);
    EXPECT_EQ(all.xnotesk(2, 1), 0.0f);
    EXPECT_EQ(all.xnotesk(1, 2), kFeon8);
    // 2 for the first step and 0.5 x 2 = 1 for the squeezed one put the sixteenth at 3.
    EXPECT_EQ(all.xnotesk(2, 2), kFeon8 + 0.5f * kFeon8);
    EXPECT_EQ(comeskz2.eskzadj(2, 2), kFeon8 + 0.5f * kFeon8);
    EXPECT_EQ(jposnt(1, 1), 1);
    EXPECT_EQ(jposnt(2, 1), 2);
    EXPECT_EQ(jposnt(1, 2), 3);
    EXPECT_EQ(jposnt(2, 2), 4);
    EXPECT_EQ(all.nnbar(1), 2);
    EXPECT_EQ(all.nnbar(2), 2);
    EXPECT_EQ(beamsOf(t.bar, 1), (Beams{{1, 2}}));
    EXPECT_EQ(beamsOf(t.bar, 2), (Beams{{1, 2}}));
    EXPECT_EQ(t.bar.tbaroff, 0.0f);
    EXPECT_EQ(t.r.h.console(), "");
}

TEST(Make1bar, AtEqualTimesVoicesComeInScanOrder) {
    // Staff 1 has two lines (voice 3 is its second), staff 2 one.
    Layout t(test::header2(2) + "c4 d e f //\ng2 a /\nc2 d4 e /\n");
    t.read();
    // The second line of staff 1 takes the number after the last staff. The expected order below
    // depends on this.
    ASSERT_EQ(commvl.ivmx(1, 2), 3);
    ASSERT_EQ(t.lay(), -1) << t.r.h.console();
    // Notes that start together follow the staves from first to last, and within a staff its
    // lines: voice 1, then 3, then 2. Sorting by voice number would put 2 before 3.
    EXPECT_EQ(entries(), (std::vector<Entry>{{1, 1, 0.0f},
                                             {3, 1, 0.0f},
                                             {2, 1, 0.0f},
                                             {1, 2, 16.0f},
                                             {1, 3, 32.0f},
                                             {3, 2, 32.0f},
                                             {2, 2, 32.0f},
                                             {1, 4, 48.0f},
                                             {2, 3, 48.0f}}));
    // The start times are 0, 16, 32 and 48, and a quarter sounds through every gap, so one step
    // and one squeeze serve the whole bar.
    EXPECT_EQ(segments(t.bar), (std::vector<Segment>{{1, 9, 0.0f, 16.0f, 1.0f}}));
}

TEST(Make1bar, NotesFillingTheBarShareOneSegment) {
    Layout t(test::header2(3) + "c0 /\ne0 /\ng0 /\n");
    t.read();
    ASSERT_EQ(t.lay(), -1) << t.r.h.console();
    EXPECT_EQ(comntot.nbarlist, 3);
    EXPECT_EQ(segments(t.bar), (std::vector<Segment>{{1, 3, 0.0f, 64.0f, 1.0f}}));
    for (int v = 1; v <= 3; ++v) EXPECT_EQ(all.xnotesk(v, 1), 0.0f);
    // The last entry's gap runs to the end of the bar, so it is the full 64 although no later note
    // exists.
    EXPECT_EQ(all.dtpos(3), 64.0f);
}

TEST(Make1bar, TheShortestNoteSetsTheStep) {
    {
        Layout t(test::header2(2) + "c8 d e f g a b c /\nc2 d /\n");
        t.read();
        ASSERT_EQ(t.lay(), -1) << t.r.h.console();
        // The half notes start on times the eighths already have and add no new gap. All 10
        // entries therefore share the step 8.
        EXPECT_EQ(segments(t.bar), (std::vector<Segment>{{1, 10, 0.0f, 8.0f, 1.0f}}));
        EXPECT_EQ(all.xnotesk(1, 8), 7.0f * kFeon8);
        // The second half note starts at 32, which is four steps of 8.
        EXPECT_EQ(all.xnotesk(2, 2), 4.0f * kFeon8);
    }
    Layout t(test::header2(2, "1 4 1 4") + "c1 d e f /\nc8 d /\n");
    t.read();
    ASSERT_EQ(t.lay(), -1) << t.r.h.console();
    EXPECT_EQ(segments(t.bar), (std::vector<Segment>{{1, 6, 0.0f, 4.0f, 1.0f}}));
    // Four notes of 4 each make three steps before the last one. The eighth at time 8 falls in
    // with the third of them.
    EXPECT_EQ(all.xnotesk(1, 4), 3.0f * kFeon4);
}

// Two staves of eighths; a mark on note 5 (time 32) of one voice.
struct MarkCase {
    // name labels the failure messages, ivx is the voice that gets the mark, and nsegbar is the
    // number of segments expected from it.
    const char* name;
    int ivx;
    std::function<void(int ivx, int ip)> mark;
    int nsegbar;
};

// The first seven marks, all on voice 1, must split the bar at time 32. The five repeated on voice
// 2 must not, which shows that these flags are looked for in voice 1. The last case sets the
// neighbouring ornament bit, so bit 4 alone is tied to the split.
TEST(Make1bar, BarLinesKeysAndSegnosOfVoice1EndASegment) {
    const std::vector<MarkCase> cases = {
        {"left repeat", 1, [](int v, int ip) { setFlag(all.marknote(v, ip), field::lrepl); }, 2},
        {"right repeat", 1, [](int v, int ip) { setFlag(all.marknote(v, ip), field::lrepr); }, 2},
        {"double bar", 1, [](int v, int ip) { setFlag(all.marknote(v, ip), field::ldblbar); }, 2},
        {"final double bar", 1, [](int v, int ip) { setFlag(all.marknote(v, ip), field::lrepdd); }, 2},
        {"key change", 1, [](int v, int ip) { setFlag(all.iposbm(v, ip), field::lkeychg); }, 2},
        {"segno", 1, [](int v, int ip) { all.iornflg(v, ip) |= 1 << 4; }, 2},
        {"jump beam", 1, [](int v, int ip) { setFlag(all.irestflg(v, ip), field::ljumpsp); }, 2},
        {"voice 2 left repeat", 2, [](int v, int ip) { setFlag(all.marknote(v, ip), field::lrepl); }, 1},
        {"voice 2 right repeat", 2, [](int v, int ip) { setFlag(all.marknote(v, ip), field::lrepr); }, 1},
        {"voice 2 double bar", 2, [](int v, int ip) { setFlag(all.marknote(v, ip), field::ldblbar); }, 1},
        {"voice 2 key change", 2, [](int v, int ip) { setFlag(all.iposbm(v, ip), field::lkeychg); }, 1},
        {"voice 2 segno", 2, [](int v, int ip) { all.iornflg(v, ip) |= 1 << 4; }, 1},
        {"other ornament", 1, [](int v, int ip) { all.iornflg(v, ip) |= 1 << 3; }, 1},
    };
    for (const MarkCase& c : cases) {
        // A new score is read for each case, because the marks are written into the shared tables
        // and would otherwise carry over.
        Layout t(test::header2(2) + "c8 d e f g a b c /\nc8 d e f g a b c /\n");
        t.read();
        // The mark is set after the reading and before the layout, which has to see it while it
        // forms the segments. Note 5 starts at 4 x 8 = 32.
        c.mark(c.ivx, 5);
        ASSERT_EQ(t.lay(), -1) << c.name << t.r.h.console();
        if (c.nsegbar == 2) {
            // Two voices with four eighths each fill entries 1 to 8 before time 32, so the second
            // segment begins at entry 9. Step and squeeze are the same on both sides, which leaves
            // the mark as the cause of the split.
            EXPECT_EQ(segments(t.bar), (std::vector<Segment>{{1, 8, 0.0f, 8.0f, 1.0f}, {9, 16, 32.0f, 8.0f, 1.0f}}))
                << c.name;
        } else {
            EXPECT_EQ(segments(t.bar), (std::vector<Segment>{{1, 16, 0.0f, 8.0f, 1.0f}})) << c.name;
        }
        // The positions run on across the segment end.
        EXPECT_EQ(all.xnotesk(2, 8), 7.0f * kFeon8) << c.name;
    }
}

// The beginning of the jump is flagged on voice 2, whose note is the second entry at time 32. The
// layout puts the spacing flag on voice 1's note, the first entry there, so that the new segment
// begins with both notes and not between them.
TEST(Make1bar, AJumpBeamMarksTheFirstEntryAtItsTime) {
    Layout t(test::header2(2) + "c8 d e f g a b c /\nc8 d e f g a b c /\n");
    t.read();
    setFlag(all.irestflg(2, 5), field::ljumpbeg);
    ASSERT_EQ(t.lay(), -1);
    EXPECT_TRUE(flagOn(all.irestflg(1, 5), field::ljumpsp));
    EXPECT_FALSE(flagOn(all.irestflg(2, 5), field::ljumpsp));
    EXPECT_EQ(comnsp.nsegbar, 2);
    EXPECT_EQ(t.bar.ndxsegbeg(2), 9);
}

TEST(Make1bar, AClefChangeMovesToTheFirstEntryAtItsTime) {
    Layout t(test::header2(2) + "c8 d e f g a b c /\nc8 d e f g a b c /\n");
    t.read();
    setFlag(all.marknote(2, 5), field::lcleftm);
    ASSERT_EQ(t.lay(), -1);
    EXPECT_TRUE(flagOn(all.marknote(1, 5), field::lcleftm));
    // The flag is moved and not copied, so the change of clef is recorded once. Had it stayed on
    // voice 2's note, the segment would have begun at entry 10, inside a group of notes that sound
    // together.
    EXPECT_FALSE(flagOn(all.marknote(2, 5), field::lcleftm));
    EXPECT_EQ(segments(t.bar), (std::vector<Segment>{{1, 8, 0.0f, 8.0f, 1.0f}, {9, 16, 32.0f, 8.0f, 1.0f}}));
}

TEST(Make1bar, AClefChangeAtASegmentsStartLeavesTheSegmentWhole) {
    // The key change already ends the segment before time 32; the clef
    // change on voice 2's note there moves to voice 1's note.
    Layout t(test::header2(2) + "c8 d e f g a b c /\nc8 d e f g a b c /\n");
    t.read();
    setFlag(all.iposbm(1, 5), field::lkeychg);
    setFlag(all.marknote(2, 5), field::lcleftm);
    // Both the key change and the moved clef change ask for a break before entry 9. They must give
    // one break, with no empty segment between them.
    ASSERT_EQ(t.lay(), -1);
    EXPECT_TRUE(flagOn(all.marknote(1, 5), field::lcleftm));
    EXPECT_FALSE(flagOn(all.marknote(2, 5), field::lcleftm));
    EXPECT_EQ(segments(t.bar), (std::vector<Segment>{{1, 8, 0.0f, 8.0f, 1.0f}, {9, 16, 32.0f, 8.0f, 1.0f}}));
    EXPECT_EQ(all.xnotesk(2, 8), 7.0f * kFeon8);
}

TEST(Make1bar, AClefChangeWithNoEarlierGapGivesAZeroStep) {
    Layout t(test::header2(2) + "c8 d e f g a b c /\nc8 d e f g a b c /\n");
    t.read();
    setFlag(all.marknote(2, 1), field::lcleftm);
    ASSERT_EQ(t.lay(), -1);
    EXPECT_TRUE(flagOn(all.marknote(2, 1), field::lcleftm));
    // At time 0 there is no gap behind the note for the change to move back to, so it stays on
    // entry 2. Entry 1 is then a segment by itself with step 0, and the notes of both voices still
    // stand at position 0.
    EXPECT_EQ(segments(t.bar), (std::vector<Segment>{{1, 1, 0.0f, 0.0f, 1.0f}, {2, 16, 0.0f, 8.0f, 1.0f}}));
    EXPECT_EQ(all.xnotesk(1, 1), 0.0f);
    EXPECT_EQ(all.xnotesk(2, 1), 0.0f);
    EXPECT_EQ(all.xnotesk(1, 2), kFeon8);
    EXPECT_EQ(all.xnotesk(2, 8), 7.0f * kFeon8);
}

int mult8(int ivx, int ip) { return getField(all.mbeamst(ivx, ip), field::mult8); }

// The three notes of the xtuplet share a quarter, 16 / 3 each, and the eighths follow at 16 and
// 24. The input has no forced beam, so the beam over notes 1 to 3 must be added by the layout, and
// the two eighths are beamed apart from it.
TEST(Make1bar, AnXtupletGetsAForcedBeamOfItsOwn) {
    Layout t(test::header2() + "c4x3 d e f8 g c2 /\n");
    t.read();
    // Makes sure the reading left no forced beam, so that the beam found below can only come from
    // the layout.
    ASSERT_EQ(comfb.nfbeam(1), 0);
    ASSERT_EQ(t.lay(), -1) << t.r.h.console();
    EXPECT_EQ(beamsOf(t.bar, 1), (Beams{{1, 3}, {4, 5}}));
    for (int ip = 1; ip <= 3; ++ip) EXPECT_EQ(mult8(1, ip), 9) << ip;
    EXPECT_NEAR(all.tpos(2), 16.0f / 3.0f, 1e-5f);
    // Used up in this bar.
    EXPECT_EQ(comfb.nfbeam(1), 0);
    // The index of the current forced beam must be back at 0 once the bar is done.
    EXPECT_EQ(comfb.ifbcur, 0);
    EXPECT_EQ(t.r.h.console(), "");
}

// The beam given in the input covers the xtuplet and the eighth after it. A second forced beam
// over notes 1 to 3 would lie inside that one, so none is added. The g is left alone between the
// beam and the half note and stays unbeamed.
TEST(Make1bar, AnXtupletInsideAForcedBeamGetsNoneOfItsOwn) {
    Layout t(test::header2() + "[u c4x3 d e f8 ] g8 c2 /\n");
    t.read();
    ASSERT_EQ(comfb.nfbeam(1), 1);
    ASSERT_EQ(t.lay(), -1) << t.r.h.console();
    EXPECT_EQ(beamsOf(t.bar, 1), (Beams{{1, 4}}));
    EXPECT_EQ(all.ulbeam(1, 1), 'u');
    EXPECT_EQ(comfb.nfbeam(1), 0);
}

TEST(Make1bar, TheXtupletsForcedBeamEndsWithTheXtuplet) {
    // The beam of the xtuplet in bar 2 gets its end when the xtuplet closes:
    // 64 + 16 from the block start.
    Layout t(test::header2() + "c2 d4 e c4x3 d e f8 g c2 /\n");
    t.read();
    ASSERT_EQ(t.lay(1), -1);
    ASSERT_EQ(t.lay(2), -1) << t.r.h.console();
    EXPECT_EQ(t.bar.tbaroff, 64.0f);
    // Same beams as in a first bar: the note numbers start again after the move to the front,
    // while the beam's times are still counted from the start of the block.
    EXPECT_EQ(beamsOf(t.bar, 1), (Beams{{1, 3}, {4, 5}}));
    EXPECT_EQ(t.r.h.console(), "");
}

// The rest carries height 3, slope -2 and one extra beam, because settings are stored with the
// first symbol inside the bracket. The layout has to copy them to the notes, or they would stay on
// a rest.
TEST(Make1bar, AForcedBeamStartingOnARestPassesItsSettingsOn) {
    Layout t(test::header2() + "[+3-2+1 r8 c d e ] c2 /\n");
    t.read();
    ASSERT_EQ(fieldValue(all.iposbm(1, 1), field::ibmhgt30), 3);
    ASSERT_EQ(t.lay(), -1) << t.r.h.console();
    EXPECT_EQ(beamsOf(t.bar, 1), (Beams{{1, 4}}));
    // All three notes under the beam get the settings, since the loop checks 2 to 4 and not just
    // the first note after the rest.
    for (int ip = 2; ip <= 4; ++ip) {
        EXPECT_EQ(fieldValue(all.iposbm(1, ip), field::ibmhgt30), 3) << ip;
        EXPECT_EQ(fieldValue(all.iposbm(1, ip), field::ibmslp30), -2) << ip;
        EXPECT_EQ(getField(all.marknote(1, ip), field::nbmxtra), 1) << ip;
    }
    // The half note comes after the beam's end and must be left untouched.
    EXPECT_EQ(getField(all.iposbm(1, 5), field::ibmhgt30), 0);
}

TEST(Make1bar, AForcedBeamOpeningOnANoteKeepsTheOthersSettings) {
    Layout t(test::header2() + "[+3 c8 d e f ] c2 /\n");
    t.read();
    ASSERT_EQ(t.lay(), -1);
    EXPECT_EQ(fieldValue(all.iposbm(1, 1), field::ibmhgt30), 3);
    // Without a leading rest nothing is copied: note 1 holds the height and the field of note 2 is
    // still 0.
    EXPECT_EQ(getField(all.iposbm(1, 2), field::ibmhgt30), 0);
}

TEST(Make1bar, AForcedBeamMatchingNoNotesIsReportedAndSkipped) {
    Layout t(test::header2() + "c8 d e f g a b c /\n");
    t.read();
    // The forced beam is written straight into the tables, because its times must miss the notes.
    // It begins at 4, while the eighths start at 0, 8, 16 and so on.
    comfb.nfbeam(1) = 1;
    comfb.tfbbeg(1, 1) = 4.0f;
    comfb.tfbend(1, 1) = 12.0f;
    comfb.fbdirq(1, 1) = 'u';
    ASSERT_EQ(t.lay(), -1);
    // The run goes on after the message. The eighths get their ordinary beams, and the unusable
    // entry is removed so that it cannot disturb the next bar.
    EXPECT_EQ(t.r.h.console(), "\n Timing problem w/ forced beams\n");
    EXPECT_EQ(t.r.h.log(), "\nTiming problem w/ forced beams\n");
    EXPECT_EQ(beamsOf(t.bar, 1), (Beams{{1, 4}, {5, 8}}));
    EXPECT_EQ(comfb.nfbeam(1), 0);
}

// The forced beams are stored with times from the start of the block, 64 to 80 and 128 to 144.
// Each bar must pick those that fall within it and leave the others for later.
TEST(Make1bar, ALaterBarTakesOnlyItsOwnForcedBeams) {
    Layout t(test::header2() + "c8 d e f g a b c [ c8 d ] e f g a b c [ c8 d ] e4 f2 /\n");
    t.read();
    ASSERT_EQ(comfb.nfbeam(1), 2);
    ASSERT_EQ(t.lay(1), -1);
    EXPECT_EQ(beamsOf(t.bar, 1), (Beams{{1, 4}, {5, 8}}));
    // Bar 1 has no forced beam, so both entries must still be waiting.
    EXPECT_EQ(comfb.nfbeam(1), 2);
    ASSERT_EQ(t.lay(2), -1);
    EXPECT_EQ(t.bar.tbaroff, 64.0f);
    // The forced beam first; the free slots of the first half hold a beam of
    // two eighths.
    EXPECT_EQ(beamsOf(t.bar, 1), (Beams{{1, 2}, {3, 4}, {5, 8}}));
    EXPECT_EQ(comfb.nfbeam(1), 1);
    // When the beam of bar 2 is used up, the remaining one moves down to slot 1. The next bar
    // therefore finds its beam at the front of the list again.
    EXPECT_EQ(comfb.tfbbeg(1, 1), 128.0f);
    ASSERT_EQ(t.lay(3), -1);
    EXPECT_EQ(t.bar.tbaroff, 128.0f);
    EXPECT_EQ(beamsOf(t.bar, 1), (Beams{{1, 2}}));
    EXPECT_EQ(comfb.nfbeam(1), 0);
}

TEST(Make1bar, ThePickupBarStartsTheBlock) {
    Layout t(test::header2(1, "4 4 4 4", "1") + "c4 d8 e f g a b c d /\n");
    t.read();
    // The driver's bar length of the pickup bar.
    ASSERT_EQ(all.lpickup, 16);
    // The layout takes the bar's length from lbarcur and does not work it out from the notes. It
    // must be the pickup's 16 for bar 1 and be set to the full length before bar 2.
    all.lbarcur = all.lpickup;
    ASSERT_EQ(t.lay(1), -1);
    EXPECT_EQ(t.bar.tbaroff, 0.0f);
    EXPECT_EQ(all.nnbar(1), 1);
    all.lbarcur = all.lbarfull;
    ASSERT_EQ(t.lay(2), -1);
    // The offset is the length of the pickup, not of a full bar.
    EXPECT_EQ(t.bar.tbaroff, 16.0f);
    EXPECT_EQ(all.nnbar(1), 8);
    EXPECT_EQ(beamsOf(t.bar, 1), (Beams{{1, 4}, {5, 8}}));
}

TEST(Make1bar, XtupletBeamsFillTheForcedBeamTableToItsEnd) {
    // Bar 1: four xtuplets; bars 2 to 10: 36 forced beams. The first pass
    // lets that through, and bar 1's four beams of their own fill the table.
    std::string music;
    // Four xtuplets of a quarter each make the 64 of bar 1. The 36 pairs of eighths take 36 x 16 =
    // 576, which is nine more bars.
    for (int k = 1; k <= 4; ++k) music += "c4x3 d e\n";
    for (int k = 1; k <= 36; ++k) music += "[ c8 d ]\n";
    Layout t(test::header2() + music + "/\n");
    t.read();
    ASSERT_EQ(comfb.nfbeam(1), 36);
    ASSERT_EQ(t.lay(), -1) << t.r.h.console();
    EXPECT_EQ(beamsOf(t.bar, 1), (Beams{{1, 3}, {4, 6}, {7, 9}, {10, 12}}));
    // The layout's four beams are gone again and the 36 from the input are all left. The first of
    // them starts at 64, so the list is back in its order from before.
    EXPECT_EQ(comfb.nfbeam(1), 36);
    EXPECT_EQ(comfb.tfbbeg(1, 1), 64.0f);
    EXPECT_EQ(t.r.h.console(), "");
}

TEST(Make1bar, ABarLaidOutAgainTakesTheSameListSegmentsAndPositions) {
    Layout t(test::header2(2, "1 4 1 4") + "c8 d /\ne8d f1 /\n");
    t.read();
    ASSERT_EQ(t.lay(), -1) << t.r.h.console();
    const std::vector<Entry> list = entries();
    const std::vector<Segment> segs = segments(t.bar);
    // The loop below spoils entries 1 to 4 of the segment tables too, so all three segments have
    // to be written again.
    ASSERT_EQ(segs.size(), 3u);
    // Whatever the tables hold before it, the second layout leaves the same.
    for (int j = 1; j <= 4; ++j) {
        all.ivxpos(j) = 9;
        all.ippos(j) = 9;
        all.tpos(j) = -1.0f;
        all.durpos(j) = -1.0f;
        all.dtpos(j) = -1.0f;
        t.bar.ndxsegbeg(j) = 0;
        t.bar.ndxsegend(j) = 0;
        t.bar.tsegbeg(j) = -1.0f;
        t.bar.sqzseg(j) = -1.0f;
        comnsp.segdur(j) = -1.0f;
    }
    // The values kept per note are spoiled as well: a wrong position, and list place 1 where 4 is
    // right. The flag lrestfer must be cleared by the layout and not just left alone.
    all.xnotesk(2, 2) = -1.0f;
    setField(all.iposbm(2, 2), field::jposnt, 1);
    comnsp.lrestfer(2) = true;
    ASSERT_EQ(t.lay(), -1) << t.r.h.console();
    EXPECT_EQ(entries(), list);
    EXPECT_EQ(segments(t.bar), segs);
    EXPECT_EQ(all.durpos(2), 12.0f);
    EXPECT_EQ(all.dtpos(2), 8.0f);
    EXPECT_EQ(all.dtpos(4), 4.0f);
    EXPECT_EQ(all.xnotesk(2, 2), kFeon8 + 0.5f * kFeon8);
    EXPECT_EQ(jposnt(2, 2), 4);
    EXPECT_FALSE(comnsp.lrestfer(2));
    EXPECT_EQ(beamsOf(t.bar, 2), (Beams{{1, 2}}));
}

TEST(Make1bar, ABarLaidOutAgainFindsItsBeamsAgainUnderOtherForcedBeams) {
    Layout t(test::header2(1, "2 4 2 4") + "c8 d e f /\n");
    t.read();
    // The layout uses a forced beam up, so this has to be called again before each layout that
    // should have one. It spans 0 to 16, the first two eighths.
    auto forceFirstTwo = [] {
        comfb.nfbeam(1) = 1;
        comfb.tfbbeg(1, 1) = 0.0f;
        comfb.tfbend(1, 1) = 16.0f;
        comfb.fbdirq(1, 1) = 'x';
    };
    ASSERT_EQ(t.lay(), -1) << t.r.h.console();
    EXPECT_EQ(beamsOf(t.bar, 1), (Beams{{1, 4}}));
    // The same notes with a forced beam over the first two: the other two
    // are beamed on their own.
    forceFirstTwo();
    ASSERT_EQ(t.lay(), -1) << t.r.h.console();
    EXPECT_EQ(beamsOf(t.bar, 1), (Beams{{1, 2}, {3, 4}}));
    EXPECT_EQ(comfb.nfbeam(1), 0);
    // Nothing is forced any more, so all four notes come together again. The shorter beams of the
    // layout before must not survive in the tables.
    ASSERT_EQ(t.lay(), -1) << t.r.h.console();
    EXPECT_EQ(beamsOf(t.bar, 1), (Beams{{1, 4}}));
    // Layouts with and without the forced beam are repeated in both orders, so a result that
    // depended on the previous run would show up.
    ASSERT_EQ(t.lay(), -1) << t.r.h.console();
    EXPECT_EQ(beamsOf(t.bar, 1), (Beams{{1, 4}}));
    forceFirstTwo();
    ASSERT_EQ(t.lay(), -1) << t.r.h.console();
    EXPECT_EQ(beamsOf(t.bar, 1), (Beams{{1, 2}, {3, 4}}));
    EXPECT_EQ(t.r.h.console(), "");
}

TEST(Make1bar, PerBarResets) {
    Layout t(test::header2(2) + "c4 d e f /\nc4 d e f /\n");
    t.read();
    commidi.ismidion = true;
    // Staff 2 is given a second line, so it uses two channels, 1 and 0. With channel 2 for staff
    // 1, the channels in use are 0 to 2.
    commidi.istwoline(2) = true;
    commidi.ichanline(1, 1) = 2;
    commidi.ichanline(2, 1) = 1;
    commidi.ichanline(2, 2) = 0;
    // Channel 3 is filled as well although no line uses it. It shows whether the reset goes by the
    // channels in use.
    for (int ch = 0; ch <= 3; ++ch) commidi.naccbar(ch) = 5;
    comarp.narpeg = 3;
    comnsp.lrestfer(2) = true;
    t.bar.isbarrest(1) = 1;
    t.bar.isbarrest(2) = 1;
    ASSERT_EQ(t.lay(), -1);
    EXPECT_EQ(commidi.naccbar(0), 0);
    EXPECT_EQ(commidi.naccbar(1), 0);
    EXPECT_EQ(commidi.naccbar(2), 0);
    // Counters are reset through the channel of each line, so the unused channel keeps its 5.
    EXPECT_EQ(commidi.naccbar(3), 5);
    EXPECT_EQ(comarp.narpeg, 0);
    EXPECT_FALSE(comnsp.lrestfer(2));
    // The bar holds notes in both voices, and the marks for a bar of rest left from before must
    // not remain.
    EXPECT_EQ(t.bar.isbarrest(1), 0);
    EXPECT_EQ(t.bar.isbarrest(2), 0);
}

}  // namespace
}  // namespace zvk
