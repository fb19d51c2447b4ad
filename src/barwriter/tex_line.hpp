// The TeX line accumulator: pieces of TeX gathered into body lines of at most 72 characters.
#pragma once

#include <string>
#include <string_view>

namespace zvk {

// A line is written before a piece would carry it past this column.
inline constexpr int kTexLineLimit = 72;

// The general case of addstr below: a new line, a line to be written first,
// a short piece, or a line whose string differs from its length.
void addstrGeneral(std::string_view addtextq, int nadd, std::string& texlineq, int& lentexln);

// Appends the first nadd characters of addtextq to the line being built
// (texlineq, lentexln characters in use). When the line would pass column
// 72 it is first written to the body (while TeX is written) with a closing
// "%" and emptied. The line keeps exactly the characters of its pieces,
// however long. The common case, a piece that fits on a line already begun,
// is taken in place (a piece of the line itself is sound there: nothing of
// the line changes before it is appended).
inline void addstr(std::string_view addtextq, int nadd, std::string& texlineq, int& lentexln) {
    if (nadd >= 0 && lentexln > 0 && lentexln + nadd <= kTexLineLimit &&
        static_cast<std::size_t>(nadd) <= addtextq.size() && texlineq.size() == static_cast<std::size_t>(lentexln)) {
        texlineq.append(addtextq.data(), static_cast<std::size_t>(nadd));
        lentexln += nadd;
        return;
    }
    addstrGeneral(addtextq, nadd, texlineq, lentexln);
}
// The same for the whole of addtextq.
inline void addstr(std::string_view addtextq, std::string& texlineq, int& lentexln) {
    addstr(addtextq, static_cast<int>(addtextq.size()), texlineq, lentexln);
}

// Appends the escape character bslash and the macro name as one piece.
inline void addMacro(char bslash, std::string_view name, std::string& texlineq, int& lentexln) {
    char text[24];
    if (name.size() >= sizeof text) {
        std::string longer(1, bslash);
        longer += name;
        addstr(longer, texlineq, lentexln);
        return;
    }
    text[0] = bslash;
    name.copy(text + 1, name.size());
    addstr(std::string_view(text, name.size() + 1), texlineq, lentexln);
}

// A one-letter pitch text becomes a blank and the letter (length 2).
void addblank(std::string& pitchq, int& lenpitch);

// Appends the nine-character space-amount placeholder ("\ask" and five
// blanks) and marks it as the writers' own, so that the final assembly
// gives it a value (text of the same form typed by the user takes none).
void addAskPlaceholder(std::string& texlineq, int& lentexln);

// Writes what is left of the line, followed by "%", to the body (while TeX
// is written and the line is not empty), with its placeholder marks; the
// line is then empty.
void flushTexLine(std::string& texlineq, int& lentexln);

}  // namespace zvk
