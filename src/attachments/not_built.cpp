// The writers of what sits on and around a note. Only their entries exist in this build: they say so and stop.
#include "attachments/chords.hpp"
#include "attachments/dynamics.hpp"
#include "attachments/grace.hpp"
#include "attachments/marks.hpp"
#include "attachments/ornaments.hpp"
#include "attachments/slurs.hpp"
#include "common/stop.hpp"

namespace zvk {

void doslur(int, int, int, int, bool, int, std::string&, int&, char, int&, float) { notBuiltYet("Slurs and ties"); }
void dopsslur(int, int, int, int, bool, int, std::string&, int&, char, int&, float) {
    notBuiltYet("Slurs and ties");
}
void endslur(bool, bool, int, int, int, int, int, std::string&, int&, bool) { notBuiltYet("Slurs and ties"); }
void dograce(int, int, std::string&, int&, int, int&, std::int32_t, bool, bool, int, int, std::int32_t, float) {
    notBuiltYet("Grace notes");
}
void dodyn(int, int, int, int, bool, std::string&, int&) { notBuiltYet("Dynamics"); }

}  // namespace zvk
