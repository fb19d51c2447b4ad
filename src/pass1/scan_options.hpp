// The first pass's option command "A" and its option letters.
#pragma once

namespace zvk {

// Reads the option letters after an "A" (just read, the column on it) up to
// the blank that ends them, or through the "T" that ends them, or to the end
// of the line for "AN" and "AR" (the column then 128). "Ao" sets isoptim.
void scanOptions(bool& isoptim);

}  // namespace zvk
