// Reading the score header again at the start of the second pass.
#pragma once

#include <string>

#include "common/records/per_note_store.hpp"
#include "common/records/score_layout.hpp"

namespace zvk {

// Reads the header from the line buffer's first line (the first pass has
// checked it). The header's literal TeX block goes to headerTexFile,
// emptied first; the instrument tables of comnvi are filled. Instrument
// names and the output directory are kept whole, blank-padded to at least
// 79 and 40 columns. On return the next stored line is the music's first.
void getset(int& nstaves, int& ninsthdr, int& metnum, int& metden, int& metnump, int& metdenp,
            float& xpickup, int& npagehdr, int& nsyshdr, int& msizept, float& sysindent,
            bool& ishdrtex, decltype(Comtop::instnamq)& instnamq,
            decltype(Comclefq::clefsymq)& clefsymq, decltype(All::sepstaff)& sepstaff,
            std::string& outpathq, int& lenoutpath, int& keyhdr);

}  // namespace zvk
