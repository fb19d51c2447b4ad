// The tie merge: two events out of a track's tail, the others re-timed.
#include "midi/tie_merge.hpp"

#include "common/capacities.hpp"
#include "common/console.hpp"
#include "common/records/midi_store.hpp"
#include "common/table.hpp"
#include "midi/track_store.hpp"
#include "midi/variable_length.hpp"

namespace zvk {

namespace {

// The events after the tie start: time since itiepos and the three bytes.
struct TieTail {
    Table<int, 1, kMidiTieEvents, "mtietime"> time;
    Table<int, 1, kMidiTieEvents, "mtiestat"> status;
    Table<int, 1, kMidiTieEvents, "mtiekey"> key;
    Table<int, 1, kMidiTieEvents, "mtievel"> velocity;
    int n = 0;
};

TieTail tail;

}  // namespace

void mergeTie(int ichan) {
    // A full track may lack the events; bytes a macro boundary has fixed stay as they are.
    if (commidi.isfullmid(ichan) || comslm.itiepos(ichan) < commmac.imacfix(ichan)) return;
    const int start = comslm.itiepos(ichan);
    tail.n = 0;
    int pos = start;
    int now = 0;
    while (pos < commidi.imidi(ichan)) {
        int nbytes = 0;
        now += igetvarlen(commidi.mtrkbyte, ichan, pos, nbytes);
        pos += nbytes;
        ++tail.n;
        tail.time(tail.n) = now;
        tail.status(tail.n) = commidi.mtrkbyte(ichan, pos + 1);
        tail.key(tail.n) = commidi.mtrkbyte(ichan, pos + 2);
        tail.velocity(tail.n) = commidi.mtrkbyte(ichan, pos + 3);
        pos += 3;
    }
    int first = 0;
    int second = 0;
    for (int i = 1; i <= tail.n && second == 0; ++i) {
        if (tail.key(i) != comips.ktiepitch(ichan)) continue;
        if (first == 0) {
            first = i;
        } else {
            second = i;
        }
    }
    if (second == 0) {
        printl("Program error, tied notes, send source to Dr. Yav");
        return;
    }
    commidi.imidi(ichan) = start;
    int previous = 0;
    for (int i = 1; i <= tail.n; ++i) {
        if (i == first || i == second) continue;
        MidiEvent event;
        event.addDelta(tail.time(i) - previous);
        event.add(tail.status(i));
        event.add(tail.key(i));
        event.add(tail.velocity(i));
        storeMidiEvent(ichan, event);
        previous = tail.time(i);
    }
}

}  // namespace zvk
