// The second pass's set-up around the note reader.
#include "reader/pass2_setup.hpp"

#include "common/capacities.hpp"
#include "common/format.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/inbuff.hpp"
#include "common/records/macro_state.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/pass1_state.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/records/score_layout.hpp"
#include "common/records/scratch_units.hpp"
#include "common/reset_record.hpp"
#include "common/text.hpp"
#include "driver/macros.hpp"
#include "midi/midi_commands.hpp"
#include "reader/getnote.hpp"
#include "reader/note_primitives.hpp"
#include "reader/per_note_store.hpp"
#include "reader/score_header2.hpp"

namespace zvk {

void startSecondPass(bool isfinal, const HandoverStart& handover) {
    resetRecordsForSecondPass();
    // Records of the pass that the general reset leaves alone.
    resetRecord<Comtitl>(comtitl);
    resetRecord<Comtrans>(comtrans);
    resetRecord<Comhead>(comhead);
    resetRecord<Combjmp>(combjmp);
    resetRecord<Pass2Header>(pass2hdr);
    comlast.texout = isfinal ? 1 : 0;
    resetMacroState();
    resetMidiMacroRecording();
    bodyFile.open();

    inbuff.inextln = 1;
    inbuff.ibufpos = 0;
    all.iccol = kLineColumns;
    comget.endinput = false;

    Pass2Header& h = pass2hdr;
    getset(all.nstaves, h.ninsthdr, all.metnum, all.metden, all.metnump, all.metdenp, h.xpickup, h.npagehdr,
           h.nsyshdr, all.msizept, comtop.sysindent, h.ishdrtex, comtop.instnamq, comclefq.clefsymq, all.sepstaff,
           h.outpathq, h.lenoutpath, comtop.keyhdr);
    comnotes.ninstr = h.ninsthdr;
    all.msizept = commus.musicsize;
    comask.hdwidth = handover.hdwidth;
    comask.aftrule = handover.aftrule;
    cominbot.ititbase = handover.ititbase;
    comtop.keynow = handover.keynow;
    // Names are kept whole, however long.
    for (int i = 1; i <= kMaxStaves; ++i) comtop.lennam(i) = lenstr(comtop.instnamq(i));

    // The first bar: a pickup, or a full bar of the header meter; both
    // lengths as the first pass computes them.
    const bool halves = all.metden == 2;
    const int idurbeat = halves ? 16 : ifnodur(all.metden, 'x');
    const int ibeatfac = halves ? 2 : 1;
    all.lbarfull = all.metnum * idurbeat * ibeatfac;
    all.lpickup = nearestInt(static_cast<float>(ibeatfac) * h.xpickup * static_cast<float>(idurbeat), "the pickup");
    all.lbarcur = all.lpickup != 0 ? all.lpickup : all.lbarfull;
    all.lfirstbk = 1;
}

void startInputBlock2() {
    comnotes.lmainnt = 1;
    combjmp.ljumpon = 0;
    combjmp.ljumpfb = 0;
    comfb.ifbrep = 0;
    comfb.tfbper = 0.0f;
    all.nbarsblk = 0;
    comfig.nfig(1) = 0;
    comfig.nfig(2) = 0;
    // A group's extra space is written only for the groups read in the
    // block, so those of the block before are the only ones to clear.
    for (int g = 1; g <= comgrace.ngrgrp; ++g) comgrace.xspgr(g) = 0.0f;
    comgrace.ngrgrp = 0;
    comtrill.ntrilblk = 0;
    comtrill.ncrdnote = 0;
    comtrill.nornsh = 0;
    comgrace.nlitstr = 0;
    comgrace.nvolta = 0;
    comnotes.ibarmrst = 0;
    comudsp.nusrsp = 0;
    comdyn.ndynmk = 0;
    comdyn.ntxdyn = 0;
    comcb.ncbmark = 0;
    comarpshift.narpsh = 0;
    for (int iv = 1; iv <= all.nstaves; ++iv) newvoice(iv, comclefq.clefsymq(iv), false);
    all.iv = 1;
    commvl.ivx = 1;
}

bool readInputBlock() { return readBlockItems(); }

void finishInputBlock2() {
    comgrace.nvolta = 0;
    for (int v = 1; v <= kMaxStaves; ++v) {
        comudsp.kusrsh(v) = 0;
        comcc.ndotsh(v) = 0;
    }
}

void afterBlockWritten2() {
    all.lfirstbk = 0;
    all.lpickup = 0;
    all.lbarcur = all.lbarfull;
}

}  // namespace zvk
