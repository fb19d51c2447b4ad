// How far each system flattens its spacing function so that its shortest notes keep a minimum width.
#include "pass1/system_elasticity.hpp"

#include <cmath>

#include "common/console.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/pass1_layout.hpp"
#include "common/records/pass1_state.hpp"
#include "common/spacing_function.hpp"

namespace zvk {

namespace {

// Chooses each system's spacing exponent and scale, kept in comeon, and from them its points per
// elastic unit. systemElasticity works out the width the shortest interval gets with plain spacing
// and, if that is below the minimum, the width it gets with full flattening. When the minimum lies
// between the two, findeonk iterates to the exponent that meets it; otherwise the exponent is 0 or
// the cap. The elastic length is then summed with the function chosen, so comeon must be set
// before that sum.
constexpr float kMaxFlatexp = 0.9f;

float powf32(float base, float expo) {
    return static_cast<float>(std::pow(static_cast<double>(base), static_cast<double>(expo)));
}

float sqrtf32(float x) {
    return static_cast<float>(std::sqrt(static_cast<double>(x)));
}

float logf32(float x) {
    return static_cast<float>(std::log(static_cast<double>(x)));
}

// d/d(flatexp) of feon(t), times two, without the scale: sqrt((t/2) (tmax/t)**e) ln(tmax/t).
float flatSlope(float t, float tmaxsys, float expo) {
    // The logarithm makes this 0 at t = tmaxsys: the longest interval does not react to the
    // exponent.
    return sqrtf32((t / 2.0f) * powf32(tmaxsys / t, expo)) * logf32(tmaxsys / t);
}

}  // namespace

void findeonk(int isegfirst, int iseglast, float wratio, float elrule, float tminsys, float tmaxsys,
              float flatguess) {
    comeon.flatexp = flatguess;
    int neval = 0;
    for (;;) {
        // Depends on the exponent, so it is renewed in each round before feon is called.
        comeon.flatscal = powf32(f1eon(tmaxsys), comeon.flatexp);
        ++neval;
        float sum1 = 0.0f;
        float sum2 = 0.0f;
        for (int i = isegfirst; i <= iseglast; ++i) {
            const float x = c1omnotes.segtint1(i) / c1omnotes.segsqz1(i);
            const float u = static_cast<float>(c1omnotes.segunit1(i)) * c1omnotes.segsqz1(i);
            sum1 += u * feon(x);
            sum2 += u * flatSlope(x, tmaxsys, comeon.flatexp);
        }
        // Zero when wdispsys / (elrule + sum1), the points per elastic unit, times feon(tminsys)
        // equals the minimum width.
        const float fval = feon(tminsys) * wratio - elrule - sum1;
        const float dval = flatSlope(tminsys, tmaxsys, comeon.flatexp) * wratio - sum2;
        // Gives up when the slope is too small to divide by, the exponent has left 0 to 1, or 100
        // rounds were not enough.
        if (std::fabs(dval) < 0.001f || std::fabs(comeon.flatexp - 0.5f) > 0.5f || neval > 100) {
            printl("Error in findeonk.  Please send source to Dr. Yav");
            comeon.flatexp = 0.0f;
            comeon.flatscal = 1.0f;
            return;
        }
        const float step = -fval / dval;
        // Returns without adding the last tiny step, so flatscal still matches flatexp.
        if (std::fabs(step) < 0.0001f) return;
        comeon.flatexp += step;
    }
}

SystemSpacing systemElasticity(const SystemSpace& sys, float& wspcur) {
    const int nb = sys.nbars;
    const int ilastbar = sys.ibarfirst + nb - 1;
    const float musicsize = static_cast<float>(commus.musicsize);
    const float aftrule1 = c1ommvl.aftrule1;

    float tminsys = 1000.0f;
    for (int b = sys.ibarfirst; b <= ilastbar; ++b) {
        if (linecom.tminbar1(b) < tminsys) tminsys = linecom.tminbar1(b);
        // The last bar with a value of 0 or more wins for the whole system.
        if (c1omnotes.wspbar1(b) >= 0.0f) wspcur = c1omnotes.wspbar1(b);
    }
    if (wspcur < 0.0f) wspcur = 0.3f;
    const float wminsp = (wspcur + 1.0f) * 0.3f * musicsize;

    const int isegfirst = c1omnotes.segfirst1(sys.ibarfirst);
    // Reads the entry of the bar after the system, so segfirst1 must be filled one bar beyond the
    // last.
    const int iseglast = c1omnotes.segfirst1(sys.ibarfirst + nb) - 1;
    float tmaxsys = 0.0f;
    int nunits = 0;
    for (int i = isegfirst; i <= iseglast; ++i) {
        if (c1omnotes.segtint1(i) > tmaxsys) tmaxsys = c1omnotes.segtint1(i);
        nunits += c1omnotes.segunit1(i);
    }

    SystemSpacing out;
    const float wlinmin = f1eon(tminsys) * sys.wdispsys / (sys.elsysbar + sys.elkeys);
    if (wlinmin >= wminsp) {
        comeon.flatexp = 0.0f;
        comeon.flatscal = 1.0f;
        out.elsys = sys.elsysbar - static_cast<float>(nb) * aftrule1;
    } else {
        const float elrule = static_cast<float>(nb) * aftrule1 + sys.elkeys;
        // At exponent 1 each unit takes the same length f1eon(tmaxsys), whatever its duration.
        const float wflatmin = sys.wdispsys / (elrule / f1eon(tmaxsys) + static_cast<float>(nunits));
        if (wflatmin <= wminsp) {
            comeon.flatexp = kMaxFlatexp;
        } else {
            // The first guess interpolates between the two widths: 6 plain, 10 flat and a minimum
            // of 7 give 0.25.
            findeonk(isegfirst, iseglast, sys.wdispsys / wminsp, elrule, tminsys, tmaxsys,
                     (wminsp - wlinmin) / (wflatmin - wlinmin));
            if (comeon.flatexp > kMaxFlatexp) comeon.flatexp = kMaxFlatexp;
        }
        // Computed again because the cap may have changed the exponent since findeonk set the
        // scale.
        comeon.flatscal = powf32(f1eon(tmaxsys), comeon.flatexp);
        out.elsys = 0.0f;
        for (int i = isegfirst; i <= iseglast; ++i) {
            const float sqz = c1omnotes.segsqz1(i);
            out.elsys += static_cast<float>(c1omnotes.segunit1(i)) * sqz * feon(c1omnotes.segtint1(i) / sqz);
        }
    }
    // Bar-line spaces are added here for both branches, which is why the plain one took them out
    // of elsysbar.
    out.ptperel1 = sys.wdispsys / (static_cast<float>(nb) * aftrule1 + out.elsys + sys.elkeys);
    return out;
}

}  // namespace zvk
