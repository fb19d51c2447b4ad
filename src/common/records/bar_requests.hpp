// The requests for extra space before notes made in the bar being written.
#pragma once

#include <vector>

namespace zvk {

// Request k (from 1) asks for reqwidth points left of the notes at reqtime
// (64ths from the bar start), where the spacing gives reqroom elastic units.
// Requests are kept in time order; the list grows with the bar.
struct Comas1 {
    int nbarreq = 0;
    std::vector<float> reqtimes;
    std::vector<float> reqwidths;
    std::vector<float> reqrooms;

    float& reqtime(int k) { return reqtimes.at(static_cast<std::size_t>(k - 1)); }
    float& reqwidth(int k) { return reqwidths.at(static_cast<std::size_t>(k - 1)); }
    float& reqroom(int k) { return reqrooms.at(static_cast<std::size_t>(k - 1)); }

    // Drops every request: the bar starts.
    void clear() {
        nbarreq = 0;
        reqtimes.clear();
        reqwidths.clear();
        reqrooms.clear();
    }
    // Appends a request as entry nbarreq + 1 (entries past nbarreq go first).
    void append(float t, float w, float room) {
        const auto n = static_cast<std::size_t>(nbarreq);
        reqtimes.resize(n);
        reqwidths.resize(n);
        reqrooms.resize(n);
        reqtimes.push_back(t);
        reqwidths.push_back(w);
        reqrooms.push_back(room);
        ++nbarreq;
    }
};

inline constinit Comas1 comas1;

}  // namespace zvk
