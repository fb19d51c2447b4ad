// Slurs and ties across system breaks. Only the entry exists in this build: it says so and stops.
#include "attachments/slur_breaks.hpp"

#include "common/stop.hpp"

namespace zvk {

void linebreakties(bool /*ending*/) { notBuiltYet("Slurs and ties across system breaks"); }

}  // namespace zvk
