// Back-patching of an earlier line of the TeX body: a placeholder replaced by the value known only later.
#pragma once

#include <string_view>

namespace zvk {

// In the nearest body record, counted back from the last, that holds
// keyq(1:lenkey), replaces its first occurrence by replq(1:lenrepl); the
// record is rewritten in place (never cut) and the body stays positioned at
// its end. False when no record holds the key (nothing is changed).
bool backfill(std::string_view keyq, int lenkey, std::string_view replq, int lenrepl);

}  // namespace zvk
