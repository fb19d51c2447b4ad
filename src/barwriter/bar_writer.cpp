// The bar writer. Only its entry exists in this build: it says so and stops, unless a test stands in for it.
#include "barwriter/bar_writer.hpp"

#include "common/stop.hpp"

namespace zvk {

namespace {

BarWriter standIn = nullptr;

}  // namespace

void setBarWriterForTests(BarWriter writer) { standIn = writer; }

void make2bar(int ninstr, BarArrays& bar, ClefTable& clefsymq) {
    if (standIn != nullptr) {
        standIn(ninstr, bar, clefsymq);
        return;
    }
    notBuiltYet("The writers of a bar");
}

}  // namespace zvk
