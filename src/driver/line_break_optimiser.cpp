// The line-break optimiser: each round measures the division with a dry second pass and tries the moves of one bar from a compressed to a stretched system, in order.
#include "driver/line_break_optimiser.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/constant_tables.hpp"
#include "common/stop.hpp"

namespace zvk {

namespace {

constexpr int kMaxIterations = 200;
constexpr int kCountsPerRow = 20;

// One line of the optimiser's own report, on console and log alike: a
// blank, the texts, and each number after one blank.
void reportLine(const std::string& text) {
    consoleWrite(" " + text + "\n");
    logWrite(" " + text + "\n");
}

std::string num(int value) { return " " + fmtNum(value); }
std::string num(float value) { return " " + fmtFree(value); }

// Systems whose first bar a forced line (or movement) break fixes.
bool fixedStart(int s) {
    for (int k = 1; k <= compage.nlinebrk; ++k)
        if (compage.isyslbrk(k) == s) return true;
    return false;
}

// Moving a bar from system idown to system isysu moves the first bar of
// every system after the lower of the two up to the higher.
bool crossesForcedBreak(int isysu, int idown) {
    for (int s = std::min(isysu, idown) + 1; s <= std::max(isysu, idown); ++s)
        if (fixedStart(s)) return true;
    return false;
}

// The two passes over a division; its stretches and their statistics.
void measure(OptimiserRun& run, SystemTable& counts, StretchTable& stretches, float& avg, float& dev) {
    zvka(run.jobnameq, run.lenjob, run.isfirst, run.nsyst, counts, run.isoptim);
    zvkb(false, stretches, run.ncalls, run.isoptim);
    poestats(run.nsyst, stretches, avg, dev);
}

void checkSystemCount(int nsyst) {
    if (nsyst > kMaxSystems) {
        printl("The piece has " + fmtNum(nsyst) + " systems; the line-break optimiser takes at most " +
               fmtNum(kMaxSystems));
        stop1();
    }
}

// One round's search; true when a trial was accepted.
bool searchRound(OptimiserRun& run, float& avgpoe, float& devnorm) {
    SystemTable isortsys;
    sortpoe(run.nsyst, run.stretchsys, isortsys);
    for (int r = run.nsyst; r >= 1; --r) {
        const int isysu = isortsys(r);
        reportLine("isysu=" + num(isysu));
        if (run.stretchsys(isysu) < avgpoe) continue;
        for (int q = 1; q <= run.nsyst; ++q) {
            const int idown = isortsys(q);
            if (idown == isysu || run.nbarpsys(idown) == 1 || run.stretchsys(idown) > avgpoe) continue;
            if (crossesForcedBreak(isysu, idown)) continue;
            SystemTable nbartry = run.nbarpsys;
            ++nbartry(isysu);
            --nbartry(idown);
            StretchTable stretchtry;
            float avgtry = 0.0f;
            float devtry = 0.0f;
            measure(run, nbartry, stretchtry, avgtry, devtry);
            if (!(devtry < devnorm)) continue;
            devnorm = devtry;
            avgpoe = avgtry;
            run.nbarpsys = nbartry;
            run.stretchsys = stretchtry;
            reportLine("Improved with iup,idown,devnorm:" + num(isysu) + num(idown) + num(devnorm));
            writeBarCounts(run.nsyst, run.nbarpsys);
            return true;
        }
    }
    return false;
}

}  // namespace

void poestats(int n, const StretchTable& values, float& avgpoe, float& devnorm) {
    float s = 0.0f;
    float q = 0.0f;
    for (int i = 1; i <= n; ++i) {
        s += values(i);
        q += values(i) * values(i);
    }
    const float fn = static_cast<float>(n);
    // Rounding can take the argument a little below 0 for equal values.
    const float arg = std::max(0.0f, fn * q / (s * s) - 1.0f);
    devnorm = static_cast<float>(std::sqrt(static_cast<double>(arg)));
    avgpoe = s / fn;
}

void sortpoe(int n, const StretchTable& values, SystemTable& isortsys) {
    for (int i = 1; i <= n; ++i) isortsys(i) = i;
    for (int j = 1; j <= n - 1; ++j)
        for (int k = j + 1; k <= n; ++k)
            if (values(isortsys(j)) > values(isortsys(k))) std::swap(isortsys(j), isortsys(k));
}

void writeBarCounts(int n, const SystemTable& counts) {
    for (int first = 1; first <= n; first += kCountsPerRow) {
        std::string row = "     ";
        for (int i = first; i <= std::min(n, first + kCountsPerRow - 1); ++i) row += fmtInt(counts(i), 3);
        consoleWrite(row + "\n");
        logWrite(row + "\n");
    }
}

void optimiseLineBreaks(OptimiserRun& run) {
    checkSystemCount(run.nsyst);
    float avgpoe = 0.0f;
    float devnorm = 0.0f;
    zvkb(false, run.stretchsys, run.ncalls, run.isoptim);
    poestats(run.nsyst, run.stretchsys, avgpoe, devnorm);
    const float devnorm0 = devnorm;
    const SystemTable nbarsys0 = run.nbarpsys;
    int numit = 1;
    for (int iteration = 1; iteration <= kMaxIterations; ++iteration) {
        if (iteration > 1) {
            printl("Starting an iteration");
            measure(run, run.nbarpsys, run.stretchsys, avgpoe, devnorm);
        }
        if (!searchRound(run, avgpoe, devnorm)) break;
        ++numit;
    }
    reportLine("Optimum located, numit:" + num(numit) + ",  ncalls:" + num(run.ncalls));
    reportLine("Final error:" + num(devnorm) + ", initial error:" + num(devnorm0));
    const float improvement = devnorm0 == 0.0f ? 0.0f : 100.0f * (1.0f - devnorm / devnorm0);
    reportLine("Percentage improvement:" + num(improvement));
    printl("Initial bars/system:");
    writeBarCounts(run.nsyst, nbarsys0);
    printl("Final bars/system:");
    writeBarCounts(run.nsyst, run.nbarpsys);
    zvka(run.jobnameq, run.lenjob, run.isfirst, run.nsyst, run.nbarpsys, run.isoptim);
    zvkb(true, run.stretchsys, run.ncalls, run.isoptim);
}

}  // namespace zvk
