// Writing the first pass's layout into the hand-over scratch files for the second pass.
#include "pass1/handover_writer.hpp"

#include <string>

#include "common/format.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/pass1_state.hpp"
#include "common/records/scratch_units.hpp"

namespace zvk {

namespace {


}  // namespace

// Writes the layout as text records into one sequential file: the head once, then one record per
// page, then three records per system. No function keeps state or positions the file for its
// caller, so the order of the calls is the order of the records. writeHandoverHead has to come
// first because it opens the file, and finishHandover last because it rewinds it.
void writeHandoverHead(const std::string& jobnameq, int lenjob) {
    handoverFile.open();
    // substr stops at the end of the name, so a lenjob beyond it writes the whole name, while the
    // next record still gives lenjob as passed.
    handoverFile.write(jobnameq.substr(0, static_cast<std::size_t>(lenjob)));
    handoverFile.write(fmtNum(lenjob));
    handoverFile.write(fmtFixed(c1ommvl.aftrule1, 10, 5) + fmtFixed(c1omnotes.hdwidth1, 10, 5) +
                       fmtFixed(cblock.gluinst, 10, 5) + fmtFixed(cblock.glutitle, 10, 5) +
                       fmtFixed(cblock.glucomp, 10, 5) + fmtFixed(cblock.gluetop, 10, 5));
    handoverFile.write(fmtFixed(cblock.gluebot, 10, 5) + fmtInt(cominbot.ititbase, 5) + fmtInt(cblock.ititdef, 5) +
                       fmtInt(comkeys.ikeyini, 5));
    // npages and nsyst must still be the totals of the piece here; layoutPages later overwrites
    // both with the counts of one page group.
    handoverFile.write(fmtNum(compage.npages) + " " + fmtFree(compage.pagewid1) + " " + fmtFree(compage.pageht1) +
                       " " + fmtNum(compage.nsyst));
}

void writeRecpage(int nsyspg, float pgtopsp, float pgstafd) {
    handoverFile.write(fmtNum(nsyspg) + " " + fmtFree(pgtopsp) + " " + fmtFree(pgstafd));
}

void writeRecsysbar(int ibarfirst) {
    handoverFile.write(fmtInt(ibarfirst, 5));
}

void writeRecsystem(float ptperel1, int nbarpsys, float elsys, float wfixsys, float sysindent1,
                    float flatexp, float flatscal) {
    std::string record;  // both records, the second after the first
    record.reserve(12 + 5 + 5 * 12);
    appendExp(record, ptperel1, 12, 5);
    handoverFile.write(record);
    record = fmtInt(nbarpsys, 5);
    for (const float value : {elsys, wfixsys, sysindent1, flatexp, flatscal}) appendExp(record, value, 12, 3);
    handoverFile.write(record);
}

void finishHandover(int lfigon1) {
    handoverFile.rewind();
    figuresFlagFile.open();
    figuresFlagFile.write(fmtInt(lfigon1, 5));
    figuresFlagFile.rewind();
}

}  // namespace zvk
