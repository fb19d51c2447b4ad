// MIDI start values and track assignment.
#include "driver/midi_channels.hpp"

#include "common/capacities.hpp"
#include "common/console.hpp"
#include "common/records/midi_store.hpp"
#include "common/reset_record.hpp"
#include "common/stop.hpp"

namespace zvk {

// Puts every record the MIDI side relies on back to its start values, so that nothing of an
// earlier run carries over. It must run before assignMidiChannels, which reads the staff settings
// kept here.
void setMidiStartValues() {
    resetRecord<Comver>(comver);
    resetRecord<Commidi>(commidi);
    resetRecord<Commvel>(commvel);
    resetRecord<Commmac>(commmac);
    resetRecord<Comevent>(comevent);
    resetRecord<Comslm>(comslm);
    resetRecord<Comips>(comips);
    resetRecord<Comdiag>(comdiag);
}

// With two staves, the upper one holding two lines, staff 2 gets track 0 for its second line and 1
// for its first, and staff 1 gets track 2. The count starts again at 0 on each call.
void assignMidiChannels(int nstaves) {
    commidi.nchanmid = 0;
    commidi.nstafmid = nstaves;
    auto nextTrack = [] {
        // The last track buffer is kept for the conductor track.
        if (commidi.nchanmid >= kMidiTracks - 1) {
            // The test comes before the increment, so a refused line never takes a number.
            printl("Too many lines of music for MIDI: at most 12 staff lines can be played");
            stop1();
        }
        return commidi.nchanmid++;
    };
    for (int iv = nstaves; iv >= 1; --iv) {
        if (commidi.istwoline(iv)) commidi.ichanline(iv, 2) = nextTrack();
        commidi.ichanline(iv, 1) = nextTrack();
    }
    for (int iv = nstaves; iv >= 1; --iv) {
        for (int kv = commidi.istwoline(iv) ? 2 : 1; kv >= 1; --kv) {
            const int t = commidi.ichanline(iv, kv);
            commvel.mvelchan(t) = commvel.mvelstaff(iv);
            commvel.mpanchan(t) = commvel.mpanstaff(iv);
            commvel.mtrnchan(t) = commvel.mtrnstaff(iv);
        }
    }
}

}  // namespace zvk
