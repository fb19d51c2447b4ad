// The move of a bar to the front of the per-note store, with the rebase of the side lists.
#include "pass2/bar_move.hpp"

#include <algorithm>
#include <cstdint>

#include "common/records/constant_tables.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "reader/per_note_store.hpp"
#include "reader/read_dynamics.hpp"

namespace zvk {

namespace {

// Notes of voice v before bar k of the block.
int notesBefore(int v, int k) { return k <= 1 ? 0 : all.ipbarend(v, k - 1); }

// How much a note index of voice v goes down at this bar: the notes of the
// previous bar (indices already count from the start of that bar).
int rebaseShift(int v, int ibarblk) { return notesBefore(v, ibarblk) - notesBefore(v, ibarblk - 1); }

template <class Visit>
void forEachVoice(Visit visit) {
    for (int iv = 1; iv <= all.nstaves; ++iv)
        for (int k = 1; k <= commvl.nvmx(iv); ++k) visit(iv, commvl.ivmx(iv, k));
}

void moveNotes(int ibarblk) {
    forEachVoice([&](int, int v) {
        const int p0 = all.ipbarend(v, ibarblk - 1);
        const int n = all.ipbarend(v, ibarblk) - p0;
        for (int ip = 1; ip <= n; ++ip) {
            all.levnote(v, ip) = all.levnote(v, ip + p0);
            all.lennote(v, ip) = all.lennote(v, ip + p0);
            all.iaccflg(v, ip) = all.iaccflg(v, ip + p0);
            all.irestflg(v, ip) = all.irestflg(v, ip + p0);
            all.marknote(v, ip) = all.marknote(v, ip + p0);
            all.iposbm(v, ip) = all.iposbm(v, ip + p0);
            all.iornflg(v, ip) = all.iornflg(v, ip + p0);
            all.mbeamst(v, ip) = all.mbeamst(v, ip + p0);
            if (all.lfigon != 0 && v == 1) all.lfignote(1, ip) = all.lfignote(1, ip + p0);
            if (all.lfigon != 0 && v == comfig.ivxfigb) all.lfignote(2, ip) = all.lfignote(2, ip + p0);
        }
    });
}

// Clef entries at or before the end of the previous bar give way to the last
// of them, which becomes entry 1 at time 0.
void dropOldClefs() {
    for (int iv = 1; iv <= all.nstaves; ++iv) {
        if (comcc.nclefch(iv) <= 1) continue;
        int d = 0;
        for (int j = 1; j <= comcc.nclefch(iv); ++j) {
            if (comcc.tclefch(iv, j) <= static_cast<float>(all.lbarcur)) {
                d = j - 1;
                comcc.levmidch(iv, 1) = comcc.levmidch(iv, j);
            } else {
                comcc.levmidch(iv, j - d) = comcc.levmidch(iv, j);
                comcc.tclefch(iv, j - d) = comcc.tclefch(iv, j) - static_cast<float>(all.lbarcur);
            }
        }
        comcc.nclefch(iv) -= d;
        comcc.tclefch(iv, 1) = 0.0f;
    }
}

void rebaseField(std::int32_t& word, BitField note, BitField voice, int ibarblk) {
    const int v = getField(word, voice);
    const int ip = std::max(0, getField(word, note) - rebaseShift(v, ibarblk));
    setField(word, note, ip);
}

void rebaseSideLists(int ibarblk) {
    for (int g = 1; g <= comgrace.ngrgrp; ++g) comgrace.ipgr(g) -= rebaseShift(comgrace.ivxgr(g), ibarblk);
    for (int n = 1; n <= comgrace.nlitstr; ++n)
        comgrace.iplitstr(n) -= rebaseShift(comgrace.ivxlitstr(n), ibarblk);
    for (int n = 1; n <= comtrill.ntrilblk; ++n) comtrill.iptrl(n) -= rebaseShift(comtrill.ivxtrill(n), ibarblk);
    for (int n = 1; n <= comarpshift.narpsh; ++n)
        comarpshift.iparpsh(n) -= rebaseShift(comarpshift.ivxarpsh(n), ibarblk);
    for (int n = 1; n <= comtrill.ncrdnote; ++n)
        rebaseField(comtrill.icrdword(n), field::crdip, field::crdivx, ibarblk);
    for (int n = 1; n <= comtrill.nornsh; ++n)
        rebaseField(comtrill.iornsh(n), field::orsip, field::orsivx, ibarblk);
    for (int n = 1; n <= comdyn.ndynmk; ++n) rebaseField(comdyn.idynword(n), field::dynip, field::dynivx, ibarblk);
    for (int n = 1; n <= comdyn.ntxdyn; ++n) rebaseField(comdyn.itxdyn(n), field::dynip, field::dynivx, ibarblk);
    for (int n = 1; n <= comcb.ncbmark; ++n) rebaseField(comcb.icbmark(n), field::cbip, field::cbivx, ibarblk);
    for (int n = 1; n <= all.nslrec; ++n) {
        std::int32_t& word = all.islrec1(n);
        const int v = commvl.ivmx(getField(word, field::islstaff), getField(word, field::islkv) + 1);
        setField(word, field::islip, std::max(0, getField(word, field::islip) - rebaseShift(v, ibarblk)));
    }
}

// Figures of the bars before this one are dropped; the others count their
// time from this bar's start.
void dropOldFigures() {
    if (all.lfigon == 0) return;
    for (int line = 1; line <= kFigureLines; ++line) {
        if (line == 2 && comfig.nfig(2) <= 0) continue;
        int d = 0;
        for (int n = 1; n <= comfig.nfig(line); ++n) {
            if (comfig.itfigtm(line, n) < all.lbarcur) {
                d = n;
            } else {
                comfig.itfigtm(line, n - d) = comfig.itfigtm(line, n) - all.lbarcur;
                comfig.figtextq(line, n - d) = comfig.figtextq(line, n);
                comgrace.ifigdt(line, n - d) = comgrace.ifigdt(line, n);
                comfig.ifigup(line, n - d) = comfig.ifigup(line, n);
            }
        }
        comfig.nfig(line) -= d;
    }
}

}  // namespace

void moveBarToFront(int ibarblk) {
    moveNotes(ibarblk);
    dropOldClefs();
    rebaseSideLists(ibarblk);
    dropOldFigures();
}

}  // namespace zvk
