// Field access of the packed words, the voice reset and the record reset.
#include "reader/per_note_store.hpp"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "common/capacities.hpp"
#include "common/format.hpp"
#include "common/records/bar_layout.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/deferred_values.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/records/score_layout.hpp"
#include "common/reset_record.hpp"
#include "reader/note_primitives.hpp"

namespace zvk {

namespace {

// Sets cells first..last of one row of a per-note table to 0. Both ends are
// checked as single accesses are; the cells of a row lie side by side.
template <class NoteTable>
void clearRow(NoteTable& table, int row, int first, int last) {
    auto* const begin = &table(row, first);
    auto* const end = &table(row, last) + 1;
    std::memset(begin, 0, static_cast<std::size_t>(end - begin) * sizeof(*begin));
}

// The cells of a short row, cleared as one piece of fixed size: a few stores
// in place of a call.
constexpr int kShortRow = 16;

// Sets cells 1..last of one row of a per-note table to 0, where the cells
// past `last` are clear already: a short row is cleared to its sixteenth cell,
// which changes nothing past `last`.
template <class NoteTable>
inline void clearShortRow(NoteTable& table, int row) {
    // Both ends of the piece are checked as single accesses are.
    auto* const begin = &table(row, 1);
    static_cast<void>(table(row, kShortRow));
    std::memset(begin, 0, kShortRow * sizeof(*begin));
}

template <class NoteTable>
void clearRowPrefix(NoteTable& table, int row, int last) {
    if (last > kShortRow) {
        clearRow(table, row, 1, last);
        return;
    }
    clearShortRow(table, row);
}

// Clears the marks of figure line k for notes 1 to last, the only ones its
// voice wrote.
void clearFigureMarks(int k, int last) {
    if (last >= 1) clearRowPrefix(all.lfignote, k, std::min(last, kNotesPerVoice));
}

// The six words of notes 1 to last of a voice, past a short row.
[[gnu::noinline]] void clearLongNoteWords(int ivx, int last) {
    clearRow(all.irestflg, ivx, 1, last);
    clearRow(all.marknote, ivx, 1, last);
    clearRow(all.iposbm, ivx, 1, last);
    clearRow(all.iaccflg, ivx, 1, last);
    clearRow(all.iornflg, ivx, 1, last);
    clearRow(all.mbeamst, ivx, 1, last);
}

}  // namespace

void clearNoteWords(int ivx) {
    // The words are written only for the voice's notes and the note after
    // its last one, and nn only grows between two clears: the cells past
    // nn + 1 are clear already.
    const int last = std::min(all.nn(ivx) + 1, kNotesPerVoice);
    if (last > kShortRow) {
        clearLongNoteWords(ivx, last);
        return;
    }
    // The usual voice of a block: a few stores, without a call.
    clearShortRow(all.irestflg, ivx);
    clearShortRow(all.marknote, ivx);
    clearShortRow(all.iposbm, ivx);
    clearShortRow(all.iaccflg, ivx);
    clearShortRow(all.iornflg, ivx);
    clearShortRow(all.mbeamst, ivx);
}

void newvoice(int istaff, char clefchq, bool isnewclef) {
    commvl.nvmx(istaff) = 1;
    commvl.ivmx(istaff, 1) = istaff;
    all.itimev(istaff) = 0;
    comfb.nfbeam(istaff) = 0;
    if (all.lfirstbk != 0 || isnewclef) {
        comcc.levmidch(istaff, 1) = ncmidf(clefchq);
    } else {
        comcc.levmidch(istaff, 1) = comcc.levmidch(istaff, comcc.nclefch(istaff));
    }
    comcc.tclefch(istaff, 1) = 0.0f;
    comcc.nclefch(istaff) = 1;
    comudsp.kusrsh(istaff) = 0;
    comcc.ndotsh(istaff) = 0;
    // The figure voice other than voice 1 may be any voice, a second line
    // included, so both figure lines start clear at every block. A line's
    // marks are written only for its voice's notes, up to that voice's nn.
    if (istaff == 1) {
        clearFigureMarks(1, all.nn(1));
        if (comfig.ivxfigb != 0) clearFigureMarks(2, all.nn(comfig.ivxfigb));
    }
    clearNoteWords(istaff);
    all.nn(istaff) = 0;
}

namespace {

// The per-note store holds its start values: the program begins with it in
// place, and a reset gives them again. Only a second pass writes the store,
// so the first pass of a run finds it as it began.
bool storeAtStart = true;

// Every member of the store has its start value given where it is declared,
// the tables' cells included: building it without the zero fill of a
// value-initialised record gives the same values, written once.
void resetStore() {
    std::destroy_at(&all);
    ::new (static_cast<void*>(&all)) All;
    storeAtStart = true;
}

// Every record of the second pass but the per-note store.
void resetOtherRecords() {
    resetRecord<Comget>(comget);
    resetRecord<Comnotes>(comnotes);
    resetRecord<Commvl>(commvl);
    resetRecord<Combc>(combc);
    resetRecord<Comoct>(comoct);
    resetRecord<Comfb>(comfb);
    resetRecord<Comtrill>(comtrill);
    resetRecord<Comcc>(comcc);
    resetRecord<Comudsp>(comudsp);
    resetRecord<Comcb>(comcb);
    resetRecord<Comgrace>(comgrace);
    // The slur mode is the first pass's choice; only the second pass's settings start again.
    comslur = Comslur{.fontslur = comslur.fontslur};
    resetRecord<Comtop>(comtop);
    resetRecord<Comclefq>(comclefq);
    resetRecord<Comnvi>(comnvi);
    resetRecord<Comfig>(comfig);
    resetRecord<Comarpshift>(comarpshift);
    resetRecord<Comlast>(comlast);
    resetRecord<Comask>(comask);
    resetRecord<Comas3>(comas3);
    resetRecord<Comhsp>(comhsp);
    resetRecord<Compoi>(compoi);
    resetRecord<Combbm>(combbm);
    resetRecord<Comarp>(comarp);
    // The bar layout's lists and the beam kind.
    resetRecord<Comntot>(comntot);
    resetRecord<Comnsp>(comnsp);
    resetRecord<Combeam>(combeam);
    resetRecord<Comeskz2>(comeskz2);
    // The dynamics lists and the open hairpins; the mark tables are constants.
    resetRecord<Comdyn>(comdyn);
    // Switches that options set for the whole piece.
    comkbdrests.kbrestson = false;
    spfacs.wacc = Spfacs{}.wacc;
    spfacs.wbigacc = Spfacs{}.wbigacc;
}

}  // namespace

void resetSecondPassRecords() {
    resetStore();
    resetOtherRecords();
}

void resetRecordsForSecondPass() {
    if (!storeAtStart) resetStore();
    storeAtStart = false;
    resetOtherRecords();
}

}  // namespace zvk
