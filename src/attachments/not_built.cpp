// The writers of what sits on and around a note. Only their entries exist in this build: they say so and stop.
#include "attachments/chords.hpp"
#include "attachments/dynamics.hpp"
#include "attachments/grace.hpp"
#include "attachments/marks.hpp"
#include "attachments/ornaments.hpp"
#include "attachments/slurs.hpp"
#include "common/stop.hpp"

namespace zvk {

void precrd(int, int, char, bool, int&) { notBuiltYet("Chords"); }
void chkarp(int, int, bool&, bool&) { notBuiltYet("Chords"); }
void docrd(int, int, int, int, int, float, std::string&, int&, bool) { notBuiltYet("Chords"); }
void doacc(int&, int, std::string&, int&, std::int32_t, int, int, bool) { notBuiltYet("Accidentals"); }
void putorn(std::int32_t&, int, int, int, int, int, std::int32_t, std::string&, int&, int, int, bool) {
    notBuiltYet("Ornaments");
}
void putarp(float, int, int, int, int, std::string&, int&) { notBuiltYet("Arpeggios"); }
void putcb(int, int, std::string&, int&) { notBuiltYet("Breath marks and caesuras"); }
void putfig(int, int&, float, int&, std::string&, int&) { notBuiltYet("Figures"); }
void putshft(int, bool, std::string&, int&) { notBuiltYet("User shifts"); }
void dotmov(float, float, std::string&, int&, int) { notBuiltYet("Dot shifts"); }

}  // namespace zvk
