// The beam writers. Only their entries exist in this build: they say so and stop.
#include "barwriter/beam_writers.hpp"

#include "common/stop.hpp"

namespace zvk {

void beamstrt(std::string&, int&, int, const BarArrays&) { notBuiltYet("Beams"); }
void beamn1(std::string&, int&) { notBuiltYet("Beams"); }
void beamid(std::string&, int&) { notBuiltYet("Beams"); }
void beamend(std::string&, int&) { notBuiltYet("Beams"); }

}  // namespace zvk
