// Grace-note groups before and after notes.
#pragma once

#include <cstdint>
#include <string>

namespace zvk {

// Writes the grace group of main note inote of voice ivx; igrace gets its
// index. The shift of each group is barwork.graceshft.
void dograce(int ivx, int inote, std::string& texlineq, int& lentexln, int levmid, int& igrace, std::int32_t iposbm,
             bool isoctrst, bool lbmopen, int levnote, int levmidst, std::int32_t marknote, float durpos);

}  // namespace zvk
