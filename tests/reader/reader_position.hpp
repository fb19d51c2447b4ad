// Puts the second pass's reader on the first line of a small input, at the column of a symbol.
#pragma once

#include <string>

#include "common/records/pass2_state.hpp"
#include "common/records/per_note_store.hpp"
#include "common/records/scratch_units.hpp"
#include "driver/line_buffer.hpp"
#include "support/harness.hpp"

namespace zvk::test {

// A harness whose TeX scratch files (body and preamble literal TeX) start empty.
class ReaderHarness : public Harness {
public:
    ReaderHarness() {
        bodyFile = ScratchFile{};
        literalTexFile = ScratchFile{};
    }
};

// Loads the input, makes its first line the reader's current line and puts
// the cursor on column `column`, the symbol's first character, as getnote
// leaves it when it hands the symbol over. Later lines are fetched as the
// reading runs past column 128.
inline bool placeReader(Harness& h, const std::string& input, int column) {
    h.load(input);
    rewindBuffer();
    comget.endinput = false;
    if (!getbuf(all.srclineq)) return false;
    all.iccol = column;
    return true;
}

}  // namespace zvk::test
