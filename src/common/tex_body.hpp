// The one path by which TeX lines reach the body scratch file.
#pragma once

#include <string_view>

namespace zvk {

// One record of the TeX body, written only while the write guard `texout`
// is set (the writing pass); a dry pass writes nothing.
void texWrite(std::string_view line);

// One record of the TeX body written in every pass: the few lines that go
// into a file a dry pass deletes unread.
void texWriteEveryPass(std::string_view line);

}  // namespace zvk
