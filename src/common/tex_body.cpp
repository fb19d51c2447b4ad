// The TeX body's write path and its write guard.
#include "common/tex_body.hpp"

#include <string>

#include "common/records/pass2_state.hpp"
#include "common/records/scratch_units.hpp"

namespace zvk {

void texWrite(std::string_view line) {
    if (comlast.texout == 1) bodyFile.write(std::string(line));
}

void texWriteEveryPass(std::string_view line) { bodyFile.write(std::string(line)); }

}  // namespace zvk
