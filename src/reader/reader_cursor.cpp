// Taking characters and numbers from the second pass's current line.
#include "reader/reader_cursor.hpp"

#include "driver/line_buffer.hpp"
#include "driver/number_readers.hpp"

namespace zvk::cursor {

bool take(char& ch) { return getchar(line(), col(), ch); }

float numberHere(char& after) {
    float value = 0.0f;
    readnum(line(), col(), after, value);
    return value;
}

float numberAfter(char& after) {
    takeInLine();
    return numberHere(after);
}

}  // namespace zvk::cursor
