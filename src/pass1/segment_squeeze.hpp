// The squeezes of one spacing segment's intervals, each scan starting past the events already over.
#pragma once

#include "common/records/constant_tables.hpp"

namespace zvk {

// Gives what getsquez(ipos, npos, tint, tdurs, tstarts) gives, for intervals
// of one length tint asked for in turn at starts that never move back (the
// intervals of one spacing segment). An event that ends before one
// interval's end also ends before every later one's, so the events at the
// front of the list found over are not looked at again; the others are
// looked at in list order, as getsquez looks at them.
template <class Durs, class Starts>
class SegmentSqueeze {
public:
    SegmentSqueeze(int npos, float tint, const Durs& tdurs, const Starts& tstarts)
        : npos_(npos), tint_(tint), tdurs_(tdurs), tstarts_(tstarts) {}

    // The squeeze of the interval of length tint from entry ipos.
    float at(int ipos) {
        const float tol = comtol.comptol;
        const float tstart = tstarts_(ipos);
        int first = tstart < lastStart_ ? 1 : first_;  // an earlier start: the events over may sound again
        lastStart_ = tstart;
        const float tend = tstart + tint_;
        const float latestStart = tstart + tol;
        const float earliestEnd = tend - tol;
        float tmin = 1000.0f;
        int i = first;
        bool sounding = false;  // an event still sounds at this interval's end
        // The events at the front that end before this interval's end are over for good.
        for (; i <= npos_; ++i) {
            const float ti = tstarts_(i);
            if (ti > latestStart) break;
            const float di = tdurs_(i);
            if (ti + di > earliestEnd) {
                if (di < tmin) tmin = di;
                sounding = true;
                break;
            }
            first = i + 1;
        }
        first_ = first;
        if (sounding) {
            for (++i; i <= npos_; ++i) {
                const float ti = tstarts_(i);
                if (ti > latestStart) break;
                const float di = tdurs_(i);
                if (ti + di > earliestEnd && di < tmin) tmin = di;
            }
        }
        return tint_ / tmin;
    }

private:
    int npos_;
    float tint_;
    const Durs& tdurs_;
    const Starts& tstarts_;
    int first_ = 1;  // the events before it are over
    float lastStart_ = -1.0e30f;
};

}  // namespace zvk
