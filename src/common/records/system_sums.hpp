// The current system's queued space amounts and the raise of the bar number above it.
#pragma once

#include <vector>

namespace zvk {

// Amounts of the space placeholders written in the current system, waiting
// for the system's final stretch: width in points and elastic room of each.
// The list grows with the system (a request of every voice at every note).
struct Comas2 {
    int nsyspend = 0;
    std::vector<float> pendwid;
    std::vector<float> pendroom;
};

// Queues one amount; the placeholder it belongs to has just been written.
inline void queuePending(Comas2& r, float wid, float room) {
    r.pendwid.push_back(wid);
    r.pendroom.push_back(room);
    r.nsyspend = static_cast<int>(r.pendwid.size());
}

// Bar number above the top staff.
struct Comsln {
    int levupsl = 0;   // highest start level of an open upward slur in the top staff's last voice
    int idupsl = 0;    // id of the slur that raised it
    int ibnraise = 3;  // default height of the bar number, internotes
    int ibnextra = 0;  // extra raise for the current system
};

inline constinit Comas2 comas2;
inline constinit Comsln comsln;

}  // namespace zvk
