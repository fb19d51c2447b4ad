// Back-patching of an earlier line of the TeX body.
#include "attachments/body_backfill.hpp"

#include <algorithm>
#include <string>

#include "common/records/scratch_units.hpp"
#include "common/tex_body.hpp"

namespace zvk {

// Walks the body records from last to first and rewrites the nearest one that holds the key,
// keeping the text on both sides of it. Negative lengths count as zero.
bool backfill(std::string_view keyq, int lenkey, std::string_view replq, int lenrepl) {
    const std::string_view key = keyq.substr(0, static_cast<std::size_t>(std::max(lenkey, 0)));
    const std::string_view repl = replq.substr(0, static_cast<std::size_t>(std::max(lenrepl, 0)));
    for (std::size_t k = bodyFile.size(); k-- > 0;) {
        const std::string_view line = bodyFile.record(k);
        const std::size_t at = line.find(key);
        if (at == std::string_view::npos) continue;
        // The new text is built in its own string, since line is only a view of the record that
        // texRewrite replaces.
        std::string patched(line.substr(0, at));
        patched += repl;
        patched += line.substr(at + key.size());
        texRewrite(k, patched);
        return true;
    }
    return false;
}

}  // namespace zvk
