// Refusing an attachment symbol that has no note to belong to.
#include "reader/attachment_note.hpp"

#include <string>

#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/pass2_state.hpp"
#include "common/stop.hpp"

namespace zvk {

void requireNoteRead(int ip, const char* symbol) {
    if (ip >= 1) return;
    const int ivx = commvl.ivx;
    printl(std::string(symbol) + " must follow the note it belongs to, voice " + fmtNum(ivx));
    stopAfterFailure();
}

}  // namespace zvk
