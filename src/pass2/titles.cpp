// The title line that opens every page: the title block when one is pending, else the empty one-line form.
#include "pass2/titles.hpp"

#include <string>

#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/constant_tables.hpp"
#include "common/records/pass2_state.hpp"
#include "common/tex_body.hpp"
#include "common/text.hpp"
#include "pass2/meter_clef_macros.hpp"

namespace zvk {

namespace {

// The text up to its last character other than a blank.
std::string trimmed(const std::string& text) { return text.substr(0, static_cast<std::size_t>(lenstr(text))); }

bool blank(const std::string& text) { return lenstr(text) == 0; }

void appendFloat(float x, std::string& text) {
    int pos = static_cast<int>(text.size());
    writflot(x, text, pos);
}

}  // namespace

void puttitle(int ititdef, float pgtopsp, float gluetop, char bslash, float gluinst, float glutitle, float glucomp,
              int nstaves, bool lbigpage, const SepTable& sepstaff) {
    const std::string bs(1, bslash);
    Comtitl& t = comtitl;
    const bool big = lbigpage && comlast.bigistaff;

    // The title sits on the top staff.
    std::string text = bs + "znotes";
    for (int s = 1; s <= nstaves - 1; ++s) text += sepstaff(s);
    text += bs + "zcharnote{";
    if (!t.titpend) t.ititlev = ititdef;
    if (big) t.ititlev = 16;
    text += fmtNum(t.ititlev) + "}{" + bs + "titles{";

    // The glue of the page's top space, shared by the lines of the block.
    const float unit = pgtopsp / gluetop;
    const bool nocomposer = blank(t.titcompq);
    float xtop = gluetop * unit;
    float xinst = gluinst * unit;
    float xtitle = glutitle * unit;
    if (nocomposer) xtitle = 2.0f * xtitle;
    float xcomp = glucomp * unit;
    if (big) xtop = xinst = xtitle = xcomp = 2.0f;
    appendFloat(xtop, text);

    if (!t.titpend) {
        texWrite(text + "}{}{0}{}{0}{}{0}}" + bs + "en%");
        return;
    }

    text += "}{";
    if (!blank(t.titinstq)) {
        text += trimmed(t.titinstq) + "}{";
        appendFloat(xinst, text);
        t.titinstq = std::string(kTitleColumns, ' ');
    } else {
        text += "}{0";
    }
    texWrite(text + "}%");

    if (blank(t.titmainq)) {
        printl(" ");
        printl("WARNING");
        printl("  In a title block, you have specified instrument and/or");
        printl("  composer but no title for the piece.");
    }
    text = "{" + trimmed(t.titmainq) + "}{";
    appendFloat(xtitle, text);
    text += "}{";
    if (!nocomposer) {
        text += trimmed(t.titcompq) + "}{";
        appendFloat(xcomp, text);
        t.titcompq = std::string(kTitleColumns, ' ');
    } else {
        text += "}{0";
    }
    texWrite(text + "}}" + bs + "en%");
    t.titpend = false;
}

}  // namespace zvk
