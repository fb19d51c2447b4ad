// Reading the hand-over file as blank-separated values, whatever the writer's division into lines.
#include "pass2/handover_reader.hpp"

#include <string>
#include <vector>

#include "common/console.hpp"
#include "common/records/pass1_layout.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/score_layout.hpp"
#include "common/records/scratch_units.hpp"
#include "common/scratch_file.hpp"
#include "common/stop.hpp"
#include "pass2/driver_state.hpp"

namespace zvk {

namespace {

constexpr float kSlopeUnit = 2.98156f;

// Hands back exactly n values or ends the run, so callers index 0 to n - 1 without checking. The
// file position is the only link between the readers below: called out of order, they would take
// each other's values.
std::vector<std::string> take(ScratchFile& file, int n) {
    std::vector<std::string> values;
    if (!file.readValues(n, values)) {
        consoleLine("Internal error: the hand-over file of the first pass ended early");
        stop1();
    }
    return values;
}

}  // namespace

void readHandoverHead(HandoverStart& start) {
    std::string name;
    // The name is read as a whole record, not through take, so a blank inside it does not split it
    // into two values.
    if (!handoverFile.readRecord(name)) {
        consoleLine("Internal error: the hand-over file of the first pass ended early");
        stop1();
    }
    drv.jobnameq = name;
    drv.lenjob = freeInt(take(handoverFile, 1)[0]);
    const std::vector<std::string> v = take(handoverFile, 10);
    start.aftrule = freeReal(v[0]);
    start.hdwidth = freeReal(v[1]);
    drv.gluinst = freeReal(v[2]);
    drv.glutitle = freeReal(v[3]);
    drv.glucomp = freeReal(v[4]);
    drv.gluetop = freeReal(v[5]);
    drv.gluebot = freeReal(v[6]);
    start.ititbase = freeInt(v[7]);
    drv.ititdef = freeInt(v[8]);
    start.keynow = freeInt(v[9]);
}

void readHandoverPiece() {
    const std::vector<std::string> v = take(handoverFile, 4);
    drv.npages = freeInt(v[0]);
    comtop.pagewid = freeReal(v[1]);
    comtop.pageht = freeReal(v[2]);
    drv.nsystot = freeInt(v[3]);
    // The counts are tested before they are used: npages sets how many values are taken next and
    // runs as the index of tables that hold kMaxPages entries.
    if (drv.npages < 1 || drv.npages > kMaxPages || drv.nsystot < 1 || drv.nsystot > kMaxSystems) {
        consoleLine("Internal error: the hand-over file holds " + std::to_string(drv.npages) + " pages and " +
                    std::to_string(drv.nsystot) + " systems");
        stop1();
    }
    // Three values per page, then one more. With 2 pages that makes 7: page 2 has p[3], p[4] and
    // p[5], and p[6] is the first bar.
    const std::vector<std::string> p = take(handoverFile, 3 * drv.npages + 1);
    for (int page = 1; page <= drv.npages; ++page) {
        comnotes.nsyspg(page) = freeInt(p[static_cast<std::size_t>(3 * page - 3)]);
        drv.pgtopsp(page) = freeReal(p[static_cast<std::size_t>(3 * page - 2)]);
        drv.pgstafd(page) = freeReal(p[static_cast<std::size_t>(3 * page - 1)]);
    }
    drv.ibarfirst = freeInt(p.back());
    drv.slopeUnit = kSlopeUnit / comtop.pagewid;
}

// writeBar calls this between the two bar-start parts, just for a bar that opens a system; an
// extra call would shift every later value by one.
void readSystemPoints() { comask.ptperel1 = freeReal(take(handoverFile, 1)[0]); }

void readSystemValues() {
    const std::vector<std::string> v = take(handoverFile, 6);
    drv.nbarsys = freeInt(v[0]);
    drv.elsys = freeReal(v[1]);
    drv.wfixsys = freeReal(v[2]);
    drv.sysind = freeReal(v[3]);
    comeon.flatexp = freeReal(v[4]);
    comeon.flatscal = freeReal(v[5]);
}

// Running out of values is normal here, after the last system, so readValues is called directly
// instead of take, which would stop the run.
void readNextFirstBar() {
    std::vector<std::string> v;
    if (handoverFile.readValues(1, v)) drv.ibarfirst = freeInt(v[0]);
}

int readFiguresFlag() { return freeInt(take(figuresFlagFile, 1)[0]); }

}  // namespace zvk
