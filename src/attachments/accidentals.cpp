// The accidental macro of a note or chord note, and the accidentals' names.
#include <cstdint>
#include <string>

#include "attachments/chords.hpp"
#include "barwriter/tex_line.hpp"
#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/per_note_store.hpp"
#include "reader/note_primitives.hpp"

namespace zvk {

namespace {

constexpr std::int32_t kBigForm = 8;  // bit 3: the big form
constexpr int kNoShiftGiven = -107;   // a shift field of 0, less its bias
constexpr int kVerticalBias = 32;

}  // namespace

void accsym(std::int32_t iaccflg, std::string& symq, int& lensym) {
    const int code = static_cast<int>(iaccflg & 7);
    switch (code) {
    case 1: symq = "fl"; break;
    case 2: symq = "sh"; break;
    case 3: symq = "na"; break;
    case 5: symq = "dfl"; break;
    case 6: symq = "dsh"; break;
    default:
        consoleLine("bad accidental:  " + fmtNum(code));
        symq.clear();
        lensym = 0;
        return;
    }
    lensym = static_cast<int>(symq.size());
}

void doacc(int& iaccsh, int iaccvsh, std::string& accmacq, int& lenaccmac, std::int32_t iaccflg, int levpitch,
           int levmid, bool iscaut) {
    if (iaccsh == kNoShiftGiven) iaccsh = 0;
    const bool shifted = iaccsh != 0;
    const bool left = iaccsh < 0;
    if (left) iaccsh = -iaccsh;

    std::string sym;
    int lensym = 0;
    accsym(iaccflg, sym, lensym);
    accmacq.clear();
    lenaccmac = 0;
    if (lensym == 0) return;  // no symbol: nothing is written

    accmacq += all.bslash;
    if (shifted) {
        const float x = static_cast<float>(iaccsh) * 0.05f;
        accmacq += left ? "loffset{" : "roffset{";
        accmacq += fmtTexFixed(x, x < 1.0f ? 3 : 4, 2);
        accmacq += "}{";
        accmacq += all.bslash;
    }
    if ((iaccflg & kBigForm) != 0) accmacq += "big";
    if (iscaut) accmacq += "c";
    accmacq += sym;
    static std::string pitch;  // reused from accidental to accidental
    int lenpitch = 0;
    notefq(pitch, lenpitch, iaccvsh != 0 ? levpitch + iaccvsh - kVerticalBias : levpitch, levmid);
    if (lenpitch == 1) {
        // A lone letter after a blank.
        accmacq += ' ';
        accmacq += pitch[0];
    } else {
        accmacq.append(pitch, 0, static_cast<std::size_t>(lenpitch));
    }
    if (shifted) accmacq += "}";
    lenaccmac = static_cast<int>(accmacq.size());
}

}  // namespace zvk
