// Small texts of the bar writer: the spacing field of a note group, the segno height, a centred lifted rest, a line written as it stands.
#include "barwriter/bar_text.hpp"


#include "barwriter/bar_call.hpp"
#include "common/exact_memo.hpp"
#include "common/format.hpp"
#include "common/records/pass2_state.hpp"
#include "common/tex_body.hpp"

namespace zvk {

std::string pnotesField(float x) {
    if (x > 9.995f) return fmtTexFixed(x, 4, 1);
    if (x > 0.995f) return fmtTexFixed(x, 4, 2);
    const int n = nearestInt(100.0f * x, "a note group's spacing");
    if (x > 0.095f) return n >= 100 ? "1.00" : "0." + fmtTexInt(n, 2);
    return n >= 10 ? "0.10" : "0.0" + fmtTexInt(n, 1);
}

void appendPnotes(std::string& out, char bslash, float x) {
    // The macro, its field and the closing brace, kept whole: the steps
    // repeat from segment to segment.
    static ExactMemo<std::string, 2, 256> kept;
    const std::string& text = kept.get({keyBits(x), static_cast<unsigned char>(bslash)}, [x, bslash] {
        std::string made(1, bslash);
        made += "pnotes{";
        made += pnotesField(x);
        made += '}';
        return made;
    });
    out += text;
}

std::string segnoHeight(int lsegno) {
    if (lsegno >= 0 && lsegno <= 9) return fmtNum(lsegno);
    return "{" + fmtNum(lsegno) + "}";
}

std::string centredLiftedRest(const std::string& restq, char bslash) {
    const std::string bs(1, bslash);
    std::string r = restq;
    const bool lifted = r.compare(0, 10, bs + "liftpause") == 0 || r.compare(0, 10, bs + "liftPAuse") == 0;
    if (lifted && r.size() > 10 && r[10] != 'p') r[9] = 'c';
    return r;
}

void writeLineAsIs() {
    if (barcall.lentexln > 0) texWriteMarked(std::string_view(barcall.texlineq).substr(0, static_cast<std::size_t>(barcall.lentexln)), pendingAskMarks(), false);
    pendingAskMarks().clear();
    barcall.lentexln = 0;
    barcall.texlineq.clear();
}

}  // namespace zvk
