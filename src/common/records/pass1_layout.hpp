// Records of the spacing model: the current system's spacing function and the bar measurement's results.
#pragma once

#include "common/capacities.hpp"
#include "common/table.hpp"

namespace zvk {

// The spacing function of the current system: feon(t) = f1eon(t) ** (1 - flatexp) * flatscal.
struct Comeon {
    float flatexp = 0.0f;   // flattening exponent, 0 = plain square-root spacing
    float flatscal = 1.0f;  // scale that keeps the system's longest interval at its plain space
};

// What the bar measurement leaves for the line breaking and the elasticity step.
struct Linecom {
    float elbar1 = 0.0f;  // elastic length of the last bar measured, without the space after its bar line
    Table<float, 1, kBarSlots, "tminbar1"> tminbar1;  // shortest unsqueezed interval of each bar (1000: none)
};

inline constinit Comeon comeon;
inline constinit Linecom linecom;

}  // namespace zvk
