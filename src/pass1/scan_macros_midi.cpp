// Macro commands and MIDI command strings as the first pass's scanner meets them.
#include "pass1/scan_macros_midi.hpp"

#include "common/records/midi_store.hpp"
#include "common/records/pass1_state.hpp"
#include "driver/macros.hpp"
#include "midi/midi_commands.hpp"
#include "pass1/scan_support.hpp"

namespace zvk {

void scanMacroCommand() {
    char macchq = ' ';
    char readchq = ' ';
    setmac(a1ll.srclineq, a1ll.icol1, c1omnotes.ibarcnt, c1omnotes.ibaroff1, a1ll.nbarblk, macchq, readchq,
           c1ommvl.ivx1, c1omget.nlineinp);
}

void scanMidiCommand() {
    if (c1ommvl.ivx1 != 1 || a1ll.nnotes1(1) != 0) scanError(a1ll.icol1, "MIDI stuff only allowed at start of block!");
    commidi.ismidion = true;
    // The meter's denominator is not read in check mode.
    constexpr int kMeterdenUnread = 0;
    getmidi(a1ll.nv1, a1ll.srclineq, a1ll.icol1, c1omnotes.ibarcnt, c1omnotes.ibaroff1, a1ll.nbarblk, a1ll.lenbar,
            kMeterdenUnread, true);
}

}  // namespace zvk
