// Beam continuation and ending: level macros, beamed notes, multiplicity changes, dots, jump beams and the plain members of bracket-only xtuplets.
#include <gtest/gtest.h>

#include <string>

#include "barwriter/beam_fixture.hpp"
#include "common/console.hpp"

namespace zvk {
namespace {

// Pitch levels in the running octave 0 (treble clef): c 29 .. g 33.
constexpr int kC = 29, kD = 30, kE = 31, kF = 32, kG = 33;

class BeamNotes : public test::BeamFixture {
protected:
    using Writer = void (*)(std::string&, int&);
    static std::string text(Writer w, int ip, int ivx = 1) {
        at(ip, ivx);
        std::string q;
        int n = -1;
        w(q, n);
        EXPECT_EQ(n, static_cast<int>(q.size()));
        return q;
    }
};

TEST_F(BeamNotes, LevelMacro) {
    struct Case {
        int n;
        char kind;
        char side;
        int ivx;
        const char* expected;
    };
    const Case cases[] = {{2, 't', 'u', 3, "\\tbbu3"}, {1, 't', 'l', 12, "\\tbl0"}, {1, 't', 'u', 11, "\\tbu{11}"},
                          {3, 'r', 'l', 10, "\\rbbbl{10}"}, {1, 'i', 'u', 1, "\\ibu1"}};
    for (const Case& c : cases) {
        std::string q = "ignored";
        int n = 0;
        ntrbbb(c.n, c.kind, c.side, c.ivx, q, n);
        EXPECT_EQ(q, c.expected);
        EXPECT_EQ(n, static_cast<int>(q.size()));
    }
    EXPECT_EQ(combbm.ibbmused, 0);
    std::string q = "\\qb1c";
    int n = 5;
    ntrbbb(5, 'n', 'u', 1, q, n);
    EXPECT_EQ(q, "\\qb1c\\nbbbbbu1");
    EXPECT_EQ(combbm.ibbmused, 1);
}

TEST_F(BeamNotes, MultiplicityChanges) {
    // Sixteenths e and f and an eighth g, stems up.
    note(1, kE, 4, 2, 0.0f);
    note(2, kF, 4, 2, 1.0f);
    note(3, kG, 8, 1, 2.0f);
    beam(1, 3, 'u');
    EXPECT_EQ(text(beamn1, 1), "\\qb1e");
    EXPECT_EQ(text(beamid, 2), "\\tbbu1\\qb1f");
    EXPECT_EQ(text(beamend, 3), "\\tbu1\\qb1g");

    // An eighth c, a sixteenth d and a thirty-second e.
    note(1, kC, 8, 1, 0.0f);
    note(2, kD, 4, 2, 1.0f);
    note(3, kE, 2, 3, 2.0f);
    EXPECT_EQ(text(beamn1, 1), "\\qb1c");
    EXPECT_EQ(text(beamid, 2), "\\nbbu1\\qb1d");
    EXPECT_EQ(text(beamend, 3), "\\tbbbu1\\tbu1\\qb1e");

    // An eighth c, a thirty-second d and a sixteenth e.
    note(2, kD, 2, 3, 1.0f);
    note(3, kE, 4, 2, 2.0f);
    EXPECT_EQ(text(beamid, 2), "\\rbbbu1\\nbbu1\\qb1d");

    // The first note with more levels than the next: "r" macros down to it.
    note(1, kC, 2, 3, 0.0f);
    note(2, kD, 8, 1, 1.0f);
    EXPECT_EQ(text(beamn1, 1), "\\rbbbu1\\rbbu1\\qb1c");
    // A beam break after the first note counts the next as one level.
    note(2, kD, 2, 3, 1.0f);
    setFlag(all.marknote(1, 1), field::lbmbreak);
    EXPECT_EQ(text(beamn1, 1), "\\rbbbu1\\rbbu1\\qb1c");
}

TEST_F(BeamNotes, RestsInsideTheBeam) {
    // c16, a sixteenth rest, d16, e8: the rest is skipped as a neighbour and
    // written as a single rest.
    note(1, kC, 4, 2, 0.0f);
    rest(2, 4, 2, 1.0f);
    note(3, kD, 4, 2, 2.0f);
    note(4, kE, 8, 1, 3.0f);
    beam(1, 4, 'u');
    EXPECT_EQ(text(beamn1, 1), "\\qb1c");
    EXPECT_EQ(text(beamid, 2), "\\qs");
    EXPECT_EQ(text(beamid, 3), "\\tbbu1\\qb1d");
    EXPECT_EQ(text(beamend, 4), "\\tbu1\\qb1e");
}

TEST_F(BeamNotes, TwoNotesAndVoiceNumbers) {
    for (const int ivx : {1, 10, 11, 12}) {
        note(1, kC, 8, 1, 0.0f, ivx);
        note(2, kD, 8, 1, 1.0f, ivx);
        beam(1, 2, 'u', ivx);
        const std::string number = ivx == 12 ? "0" : ivx >= 10 ? "{" + std::to_string(ivx) + "}" : "1";
        EXPECT_EQ(text(beamn1, 1, ivx), "\\qb" + number + "c");
        EXPECT_EQ(text(beamend, 2, ivx), "\\tbu" + number + "\\qb" + number + "d");
    }
}

TEST_F(BeamNotes, Dots) {
    note(1, kC, 4, 2, 0.0f);
    note(2, kD, 12, 1, 1.0f);
    beam(1, 2, 'u');
    EXPECT_EQ(text(beamend, 2), "\\tbu1\\qbp1d");
    setFlag(all.marknote(1, 2), field::lddot);
    all.lennote(1, 2) = 14;
    EXPECT_EQ(text(beamend, 2), "\\tbu1\\qbpp1d");
    setFlag(all.iornflg(1, 2), BitField{1, 13});
    EXPECT_EQ(text(beamend, 2), "\\tbu1\\qbm1d{d}");
    // With octave marks the letter is the one before the closing brace.
    all.levnote(1, 2) = kD + 7;
    EXPECT_EQ(text(beamend, 2), "\\tbu1\\qbm1{'d}d");
}

TEST_F(BeamNotes, AfterADottedXtupletNote) {
    // An eighth-based xtuplet: dotted c, then d and e, stems up; the note
    // after the dotted one ends the extra level at once.
    note(1, kC, 0, 1, 0.0f);
    setFlag(all.iaccflg(1, 1), field::ltupdot);
    note(2, kD, 0, 1, 1.0f);
    note(3, kE, 16, 1, 2.0f);
    beam(1, 3, 'u');
    comxtup.lxtupon(1) = 1;
    EXPECT_EQ(text(beamn1, 1), "\\qbp1c");
    EXPECT_EQ(text(beamid, 2), "\\tbbu1\\qb1d");
    // The last note after a dotted one: the same, no dot inside an xtuplet.
    setFlag(all.iaccflg(1, 2), field::ltupdot);
    EXPECT_EQ(text(beamend, 3), "\\tbbu1\\tbu1\\qb1e");
}

TEST_F(BeamNotes, JumpBeam) {
    // Voice 2 begins the beam and voice 5 (stems down) continues it.
    note(1, kC, 8, 1, 0.0f, 2);
    note(2, kD, 8, 1, 1.0f, 2);
    setFlag(all.irestflg(2, 2), field::ljumpend);
    beam(1, 2, 'u', 2);
    EXPECT_EQ(text(beamn1, 1, 2), "\\qb2c");
    EXPECT_EQ(text(beamend, 2, 2), "\\qb2d");
    EXPECT_EQ(combjmp.ljumpon, 1);
    EXPECT_EQ(combjmp.ivjump, 2);
    EXPECT_EQ(combjmp.ivjcont, 0);

    note(1, kE, 8, 1, 2.0f, 5);
    setFlag(all.irestflg(5, 1), field::ljumpbeg);
    note(2, kF, 4, 2, 3.0f, 5);
    note(3, kG, 8, 1, 4.0f, 5);
    beam(1, 3, 'l', 5);
    combjmp.ivjcont = 5;  // the bar writer names the continuing voice
    EXPECT_EQ(text(beamn1, 1, 5), "\\qb2e");
    // The sixteenth ends its second level at once, with voice 2's number and
    // the other letter of voice 5's side.
    EXPECT_EQ(text(beamid, 2, 5), "\\tbbu2\\qb2f");
    // The last note still carries voice 2's number; then the jump is over.
    EXPECT_EQ(text(beamend, 3, 5), "\\tbu2\\qb2g");
    EXPECT_EQ(combjmp.ljumpon, 0);
}

TEST_F(BeamNotes, BracketOnlyXtupletMembers) {
    comxtup.lxtupon(1) = 1;
    comdraw.lbmvisible(1) = 0;
    beam(1, 3, 'u');
    note(1, kC, 0, 0, 0.0f);
    EXPECT_EQ(text(beamn1, 1), "\\qu c");
    setFlag(all.iaccflg(1, 1), field::ltupdot);
    EXPECT_EQ(text(beamn1, 1), "\\qup c");
    // The short partner after a dotted quarter member.
    note(2, kC, 0, 0, 1.0f);
    EXPECT_EQ(text(beamid, 2), "\\cu c");
    // A dotted eighth member; a sixty-fourth member; the last member.
    note(2, kC, 0, 1, 1.0f);
    all.iaccflg(1, 1) = 0;
    setFlag(all.iaccflg(1, 2), field::ltupdot);
    EXPECT_EQ(text(beamid, 2), "\\cup c");
    note(2, kC, 0, 4, 1.0f);
    EXPECT_EQ(text(beamid, 2), "\\ccccu c");
    note(3, kD, 24, -1, 2.0f);
    EXPECT_EQ(text(beamend, 3), "\\hu d");
    // A rest in a bracket-only group writes nothing at the first note.
    rest(1, 0, 0, 0.0f);
    EXPECT_EQ(text(beamn1, 1), "");
}

TEST_F(BeamNotes, ShorterFormsAfterADottedMember) {
    comxtup.lxtupon(1) = 1;
    comdraw.lbmvisible(1) = 0;
    beam(1, 3, 'l');
    note(1, kC, 0, 1, 0.0f);
    setFlag(all.iaccflg(1, 1), field::ltupdot);
    struct Case {
        int mult;
        const char* expected;
    };
    for (const Case c : {Case{-2, "\\hl c"}, Case{-1, "\\ql c"}, Case{0, "\\cl c"}, Case{1, "\\ccl c"},
                         Case{2, "\\cccl c"}, Case{3, "\\ccccl c"}}) {
        note(2, kC, 0, c.mult, 1.0f);
        EXPECT_EQ(text(beamid, 2), c.expected) << c.mult;
    }
    // A sixty-fourth after a dotted member has no shorter form.
    note(2, kC, 0, 4, 1.0f);
    EXPECT_EQ(test::stopStatus([] { text(beamid, 2); }), 1);
    EXPECT_NE(h.console().find("(Error in beamid, send source to Dr. Yav)"), std::string::npos);
}

TEST_F(BeamNotes, PlainFormOutsideItsTable) {
    comxtup.lxtupon(1) = 1;
    comdraw.lbmvisible(1) = 0;
    beam(1, 2, 'u');
    note(1, kC, 0, 5, 0.0f);
    EXPECT_EQ(test::stopStatus([] { text(beamn1, 1); }), 1);
    EXPECT_EQ(h.console(), "\n (Error in beamn1, send source to Dr. Yav)\n");
    EXPECT_EQ(h.log(), "");
}

}  // namespace
}  // namespace zvk
