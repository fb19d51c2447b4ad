// Field access of the packed words, the voice reset and the record reset.
#include "reader/per_note_store.hpp"

#include "common/capacities.hpp"
#include "common/format.hpp"
#include "common/records/bar_layout.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/deferred_values.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/records/score_layout.hpp"
#include "reader/note_primitives.hpp"

namespace zvk {

void clearNoteWords(int ivx) {
    for (int ip = 1; ip <= kNotesPerVoice; ++ip) {
        all.irestflg(ivx, ip) = 0;
        all.marknote(ivx, ip) = 0;
        all.iposbm(ivx, ip) = 0;
        all.iaccflg(ivx, ip) = 0;
        all.iornflg(ivx, ip) = 0;
        all.mbeamst(ivx, ip) = 0;
    }
}

void newvoice(int istaff, char clefchq, bool isnewclef) {
    commvl.nvmx(istaff) = 1;
    commvl.ivmx(istaff, 1) = istaff;
    all.itimev(istaff) = 0;
    all.nn(istaff) = 0;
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
    clearNoteWords(istaff);
    // The figure voice other than voice 1 may be any voice, a second line
    // included, so both figure lines start clear at every block.
    if (istaff == 1) {
        for (int k = 1; k <= kFigureLines; ++k) {
            for (int ip = 1; ip <= kNotesPerVoice; ++ip) all.lfignote(k, ip) = 0;
        }
    }
}

void resetSecondPassRecords() {
    all = All{};
    comget = Comget{};
    comnotes = Comnotes{};
    commvl = Commvl{};
    combc = Combc{};
    comoct = Comoct{};
    comfb = Comfb{};
    comtrill = Comtrill{};
    comcc = Comcc{};
    comudsp = Comudsp{};
    comcb = Comcb{};
    comgrace = Comgrace{};
    // The slur mode is the first pass's choice; only the second pass's settings start again.
    comslur = Comslur{.fontslur = comslur.fontslur};
    comtop = Comtop{};
    comclefq = Comclefq{};
    comnvi = Comnvi{};
    comfig = Comfig{};
    comarpshift = Comarpshift{};
    comlast = Comlast{};
    comask = Comask{};
    comas3 = Comas3{};
    comhsp = Comhsp{};
    compoi = Compoi{};
    combbm = Combbm{};
    comarp = Comarp{};
    // The bar layout's lists and the beam kind.
    comntot = Comntot{};
    comnsp = Comnsp{};
    combeam = Combeam{};
    comeskz2 = Comeskz2{};
    // The dynamics lists and the open hairpins; the mark tables are constants.
    comdyn = Comdyn{};
    // Switches that options set for the whole piece.
    comkbdrests.kbrestson = false;
    spfacs.wacc = Spfacs{}.wacc;
    spfacs.wbigacc = Spfacs{}.wbigacc;
}

}  // namespace zvk
