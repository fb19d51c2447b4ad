// User shifts of notes and groups, and the redefined placement of augmentation dots.
#include <string>

#include "attachments/marks.hpp"
#include "attachments/ornaments.hpp"
#include "barwriter/tex_line.hpp"
#include "common/format.hpp"
#include "common/records/note_side_lists.hpp"
#include "common/records/per_note_store.hpp"

namespace zvk {

// Writes user shifts as TeX offsets and redefines the macro that places augmentation dots. A start
// call of putshft steps to the voice's next shift in comudsp; the closing call reads the same
// entry and negates it, so the calls must come in pairs for the offsets to cancel.
void putshft(int ivx, bool isshstart, std::string& texlineq, int& lentexln) {
    if (isshstart) comudsp.kusrsh(ivx) += 1;
    float v = static_cast<float>(nearestInt(comudsp.usrsh(ivx, comudsp.kusrsh(ivx)) * 10.0f, "a user shift")) / 10.0f;
    if (!isshstart) v = -v;
    const int w = v < -9.95f ? 5 : (v < -0.95f || v > 9.95f) ? 4 : 3;
    const std::string text = std::string(1, all.bslash) + "off{" + fmtTexFixed(v, w, 1) + "pt}";
    addstr(text, texlineq, lentexln);
}

void dotmov(float dotdy, float dotdx, std::string& texlineq, int& lentexln, int isdbldot) {
    const std::string bs(1, all.bslash);
    // The redefinition needs makeatletter because the macro's name contains "@", which TeX
    // normally does not accept in names.
    const std::string text = bs + "makeatletter" + bs + "def" + bs + "C@Point#1#2{" + bs + "ZVKpt{" +
                             fmtTexFixed(dotdy, lfmt1(dotdy), 1) + "}{" + fmtTexFixed(dotdx, lfmt1(dotdx), 1) + "}" +
                             fmtNum(isdbldot) + "}" + bs + "makeatother";
    addstr(text, texlineq, lentexln);
}

}  // namespace zvk
