// Grace-note groups before and after notes: single grace notes and small beamed groups, with accidentals and slurs.
#include <algorithm>
#include <cstdint>
#include <string>

#include "attachments/grace.hpp"

#include "attachments/chords.hpp"
#include "attachments/slur_common.hpp"
#include "barwriter/tex_line.hpp"
#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/bar_writer_state.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/stop.hpp"
#include "common/text.hpp"
#include "reader/note_primitives.hpp"
#include "reader/per_note_store.hpp"

namespace zvk {

namespace {

// Twelve bits set: slur slots 0 to 11 all in use.
constexpr int kAllSlots = 4095;
constexpr int kBassMiddleLine = 23;
constexpr int kMaxSlope = 9;
constexpr int kMaxSingleShift = 99;

// The staff that voice ivx is a line of.
int staffOfVoice(int ivx) {
    for (int iv = 1; iv <= all.nstaves; ++iv) {
        for (int k = 1; k <= commvl.nvmx(iv); ++k) {
            if (commvl.ivmx(iv, k) == ivx) return iv;
        }
    }
    // As in the lookup for dynamics, an unlisted voice uses its own number, held to a valid staff
    // index.
    return std::clamp(ivx, 1, kMaxStaves);
}

// Name of an accidental code in the accidental macros: fl, sh, na, dfl, dsh.
std::string accidentalName(int code) {
    std::string name;
    int len = 0;
    accsym(code, name, len);
    return name;
}

// A lone letter gets a blank before it, or TeX would read it as part of the macro name: \bigfl and
// c would become \bigflc.
std::string padded(const std::string& p) { return p.size() == 1 ? " " + p : p; }

// "\big", the name and the padded pitch of grace note i; p gets the pitch.
std::string accidentalText(int i, int levmid, std::string& p) {
    p = pitchText(comgrace.levgr(i), levmid);
    return "\\big" + accidentalName(comgrace.naccgr(i)) + padded(p);
}

// Octave marks of a pitch text as a transposition in levels.
int octaveMarks(const std::string& p) {
    // Each apostrophe counts 7 levels up and each grave accent 7 down, so two apostrophes give 14.
    int o = 0;
    for (char c : p) {
        if (c == chax(39)) o += 7;
        if (c == chax(96)) o -= 7;
    }
    return o;
}

// What the helpers share about one group: n is its index in comgrace, g the stem letter that ends
// the macros, and w the head width, reduced on a staff that is not full size. before holds exactly
// when kindA and kindW are both false.
struct Group {
    int n = 0;
    char g = 'u';
    bool before = true;
    bool kindA = false;
    bool kindW = false;
    float w = 0.0f;
};

// The slur start of a group before its note: the macro, then number and pitch.
void slurStart(const Group& gr, int levmid, std::string& texlineq, int& lentexln) {
    // The slur lies opposite the stems: a group with stems up gets a slur below.
    const bool up = gr.g == 'u';
    std::string macro;
    if (comslur.fontslur) {
        macro = up ? "\\islurd" : "\\isluru";
    } else {
        // The PostScript form takes one more argument, a sideways offset, which the caller must
        // add right after this call.
        macro = up ? "\\isd" : "\\isu";
    }
    addstr(macro, texlineq, lentexln);
    addstr(slurNumberText(comslur.islurno) + pitchText(comgrace.levgr(comgrace.igr1(gr.n)), levmid), texlineq, lentexln);
}

// The slur end at grace note i of a group after its note.
void slurEnd(const Group& gr, int i, int levmid, std::string& texlineq, int& lentexln) {
    addstr("\\tslur", texlineq, lentexln);
    addstr(slurNumberText(comslur.islurno) + pitchText(comgrace.levgr(i), levmid), texlineq, lentexln);
    // The group no longer counts as slurred and its slot is free again. comslur.islurno must hold
    // that slot on entry.
    comgrace.islurgr(gr.n) = 0;
    comslur.isluruse &= ~(1 << comslur.islurno);
}

// Builds the note inside one braced argument, opened by \gaft or \shlft and closed near the end;
// everything between moves with it.
void singleNote(const Group& gr, int levmid, std::int32_t iposbm, bool lbmopen, int levnote, int levmidst,
                std::int32_t marknote, float durpos, int ivx, std::string& texlineq, int& lentexln) {
    const int n = gr.n;
    const int i = comgrace.igr1(n);
    if (gr.kindA) {
        addstr("\\gaft{1.5}{", texlineq, lentexln);
    } else {
        addstr("\\shlft", texlineq, lentexln);
        // The shift is rounded to whole points and a negative one becomes 0. A shift of 7 is
        // written 7{ and one of 12 as {12}{; more than two digits stops the run.
        const int s = std::max(nearestInt(barwork.graceshft(n), "a grace group's shift"), 0);
        if (s > kMaxSingleShift) {
            consoleLine("Call Dr. Yav if you really want grace note group > 99 pt");
            stopAfterFailure();
        }
        addstr(s <= 9 ? fmtNum(s) + "{" : "{" + fmtTexInt(s, 2) + "}{", texlineq, lentexln);
    }
    const bool slurred = comgrace.islurgr(n) != 0;
    if (slurred && gr.before) {
        slurStart(gr, levmid, texlineq, lentexln);
        if (!comslur.fontslur) {
            const int iv = staffOfVoice(ivx);
            // Inside an open beam the main note's stem follows the beam; otherwise udqq decides
            // it.
            const char stem = lbmopen ? all.ulbeam(ivx, all.ibmcur(ivx))
                                      : udqq(levnote, levmidst, marknote, commvl.nvmx(iv), ivx, all.nstaves);
            const bool far = gr.g == 'u' && stem != 'u' && durpos <= 63.0f;
            addstr(far ? "{-.8}" : "{-.3}", texlineq, lentexln);
        }
    }
    std::string marks;
    if (comgrace.naccgr(i) > 0) addstr(accidentalText(i, levmid, marks), texlineq, lentexln);
    std::string macro;
    if (comgrace.islashgr(n) != 0) {
        macro = "\\grc";
    } else if (comgrace.multgr(n) > 0) {
        // The number of c's follows multgr: with 2 and stems up the macro is \zccu.
        macro = "\\zc" + std::string(static_cast<std::size_t>(comgrace.multgr(n) - 1), 'c');
    } else {
        macro = "\\zq";
    }
    addstr(macro + gr.g, texlineq, lentexln);
    const std::string p = pitchText(comgrace.levgr(i), levmid);
    // Octave marks are taken from the pitch text written first: that of the accidental if there is
    // one, otherwise that of the head.
    if (comgrace.naccgr(i) == 0) marks = p;
    addstr(padded(p), texlineq, lentexln);
    if (comgrace.islashgr(n) != 0) addstr("\\off{-\\noteskip}", texlineq, lentexln);
    if (slurred && !gr.before) {
        comslur.islurno = getField(iposbm, field::islotgr);
        slurEnd(gr, i, levmid, texlineq, lentexln);
    }
    addstr("}", texlineq, lentexln);
    if (gr.kindA) {
        // TeX undoes a change to \transpose made inside braces when they close. The octave marks
        // were written inside, so their sum is applied again out here: two apostrophes give
        // \advance\transpose14.
        const int o = octaveMarks(marks);
        if (o == -14 || o == -7 || o == 7 || o == 14) addstr("\\advance\\transpose" + fmtNum(o), texlineq, lentexln);
    }
}

// Closing and step values: one decimal in 3, 4 or 5 columns by size.
std::string closingValue(float x) {
    // The limits allow for rounding: 9.94 is written 9.9 in three columns, but 9.95 and up may
    // round to 10.0 and need four.
    const int w = x < 9.95f ? 3 : (x < 99.95f ? 4 : 5);
    return fmtTexFixed(x, w, 1);
}

// Writes the beam start, the heads with the steps between them, and the way back. It needs at
// least two notes, because the slope divides by a term that is 0 for a single one.
void beamedGroup(const Group& gr, int levmid, std::int32_t iposbm, std::string& texlineq, int& lentexln) {
    const int n = gr.n;
    const int first = comgrace.igr1(n);
    const int count = comgrace.ngrnote(n);
    const int last = first + count - 1;

    // Least-squares beam through the heads.
    float x = 0.0f;
    float sx = 0.0f;
    float sy = 0.0f;
    float sxy = 0.0f;
    float sxx = 0.0f;
    for (int i = first; i <= last; ++i) {
        if (i > first) {
            // x is the distance from the first head in spacing units, with extra room before a
            // note that has an accidental.
            x += spfacs.wgrcnote;
            if (comgrace.naccgr(i) > 0) x += spfacs.wgracc;
        }
        const float y = static_cast<float>(comgrace.levgr(i));
        sx += x;
        sy += y;
        sxy += x * y;
        sxx += x * x;
    }
    const float fn = static_cast<float>(count);
    // For levels 20 and 22 at a distance s the sums give (44s - 42s) / (2s² - s²) = 2/s.
    const float slope = (fn * sxy - sx * sy) / (fn * sxx - sx * sx);
    // Half the fitted slope is used, so the beam is flatter than the line of heads. The limit of 9
    // keeps the number to one digit.
    const int k = std::clamp(nearestInt(slope * 0.5f * spfacs.grcslope, "a grace beam's slope"), -kMaxSlope, kMaxSlope);
    // The height at the first head is worked out from the rounded slope k, not the fitted one, so
    // the beam still passes through the mean of the heads.
    const int h = nearestInt((sy - static_cast<float>(k) / spfacs.grcslope * sx) / fn, "a grace beam's height");

    float rest = 0.0f;
    if (gr.kindA) {
        // xaftgr adds up the way moved right from the main note, starting with 1.33 head widths
        // and half a width more for a first accidental. The closing offset goes back by the total.
        comgrace.xaftgr = 1.33f * comask.hdwidth;
        if (comgrace.naccgr(first) > 0) comgrace.xaftgr += 0.5f * comask.hdwidth;
        addstr("\\settiny\\off{" + fmtTexFixed(comgrace.xaftgr, 4, 1) + "pt}\\bsk", texlineq, lentexln);
    } else {
        // A group before its note first goes left by the whole shift. Each step takes its width
        // off rest, and what remains is the closing move: 12 less two steps of 4 ends with 4.0pt.
        rest = barwork.graceshft(n);
        addstr("\\settiny\\off{-" + fmtTexFixed(rest, 4, 1) + "pt}", texlineq, lentexln);
    }
    // A group without flags still gets one beam.
    const int mult = std::max(comgrace.multgr(n), 1);
    addstr("\\ib" + std::string(static_cast<std::size_t>(mult - 1), 'b') + gr.g + "0" + pitchText(h, levmid), texlineq,
        lentexln);
    addstr(k >= 0 ? fmtNum(k) : "{-" + fmtNum(-k) + "}", texlineq, lentexln);
    if (comgrace.islurgr(n) != 0 && gr.before) {
        slurStart(gr, levmid, texlineq, lentexln);
        if (!comslur.fontslur) addstr("{-.3}", texlineq, lentexln);
    }
    std::string head;
    if (comgrace.naccgr(first) > 0) {
        std::string p;
        head = accidentalText(first, levmid, p);
    }
    addstr(head + "\\zqb0" + pitchText(comgrace.levgr(first), levmid), texlineq, lentexln);

    for (int i = first + 1; i <= last; ++i) {
        float t = gr.w * spfacs.wgrcnote;
        if (comgrace.naccgr(i) > 0) t += gr.w * spfacs.wgracc;
        if (gr.kindA) {
            comgrace.xaftgr += t;
        } else {
            rest -= t;
        }
        addstr("\\off{" + fmtTexFixed(t, 3, 1) + "pt}", texlineq, lentexln);
        if (i == last) {
            // The beam is ended before the last head is written, so that it stops at that head.
            addstr(gr.g == 'u' ? "\\tbu0" : "\\tbl0", texlineq, lentexln);
            if (comgrace.islurgr(n) != 0 && !gr.before) {
                if (gr.kindW) comslur.islurno = getField(iposbm, field::islotgr);
                slurEnd(gr, i, levmid, texlineq, lentexln);
            }
        }
        // The step just written already includes the accidental's room, so the sign fits between
        // the two heads.
        if (comgrace.naccgr(i) > 0) {
            std::string p;
            addstr(accidentalText(i, levmid, p), texlineq, lentexln);
        }
        addstr("\\zqb0" + pitchText(comgrace.levgr(i), levmid), texlineq, lentexln);
    }
    if (gr.kindA) {
        addstr("\\off{-" + closingValue(comgrace.xaftgr) + "pt}", texlineq, lentexln);
        addstr("\\sk", texlineq, lentexln);
    } else {
        addstr("\\off{" + closingValue(rest) + "pt}", texlineq, lentexln);
    }
    addstr("\\resetsize", texlineq, lentexln);
}

}  // namespace

// Finds the group by voice and note, fills a Group with its stem letter, kind and head width,
// picks a slur slot if needed, and passes it to singleNote or beamedGroup. A note without a group
// stops the run.
void dograce(int ivx, int inote, std::string& texlineq, int& lentexln, int levmid, int& igrace, std::int32_t iposbm,
             bool isoctrst, bool lbmopen, int levnote, int levmidst, std::int32_t marknote, float durpos) {
    Group gr;
    for (int n = 1; n <= comgrace.ngrgrp; ++n) {
        if (comgrace.ipgr(n) == inote && comgrace.ivxgr(n) == ivx) {
            gr.n = n;
            break;
        }
    }
    if (gr.n == 0) {
        consoleLine("Problem finding grace index in dograce");
        stopAfterFailure();
    }
    igrace = gr.n;
    gr.g = comgrace.iupgr(gr.n) == 1 ? 'u' : 'l';
    gr.kindA = flagOn(iposbm, field::laftgra);
    gr.kindW = flagOn(iposbm, field::laftgrw);
    gr.before = !gr.kindA && !gr.kindW;
    gr.w = comask.hdwidth;
    if (comfig.ifullsz(staffOfVoice(ivx)) == 0) gr.w *= 0.8f;
    // The octave state is reset before a pitch is written, since the pitch texts below depend on
    // it.
    if (isoctrst) comoct.ioctave = levmid == kBassMiddleLine ? -2 : 0;

    // The slot must be chosen before the group is written, as slurStart reads comslur.islurno. The
    // highest free one is taken: with none in use, log2(4095) gives 11. With none free the
    // difference would be 0, which has no logarithm.
    if (comgrace.islurgr(gr.n) != 0 && gr.before) {
        if (comslur.isluruse == kAllSlots) thirteenthSlur();
        comslur.islurno = log2(kAllSlots - comslur.isluruse);
    }
    if (comgrace.ngrnote(gr.n) == 1) {
        singleNote(gr, levmid, iposbm, lbmopen, levnote, levmidst, marknote, durpos, ivx, texlineq, lentexln);
    } else {
        beamedGroup(gr, levmid, iposbm, texlineq, lentexln);
    }
}

}  // namespace zvk
