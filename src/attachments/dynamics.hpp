// Dynamic marks, text dynamics and hairpins of a note.
#pragma once

#include <string>

namespace zvk {

void dodyn(int ivx, int inote, int levnote, int levmid, bool isnostem, std::string& texlineq, int& lentexln);

}  // namespace zvk
