// The program's version text and release date.
#pragma once

namespace zvk {

inline constexpr char kVersion[] = "1.0.0";     // five characters
inline constexpr char kReleaseDate[] = "27 Dec 26";  // nine characters

}  // namespace zvk
