// Reading state of the second pass that the input layer uses.
#pragma once

namespace zvk {

struct Comget {
    bool endinput = false;  // no stored line is left for the second pass
};

inline Comget comget;

}  // namespace zvk
