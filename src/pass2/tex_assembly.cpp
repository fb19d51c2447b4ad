// The final TeX file: the body copied with the header's literal TeX, the extra inputs, the figure drops and the deferred values.
#include "pass2/tex_assembly.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>
#include <system_error>
#include <vector>

#include "common/console.hpp"
#include "common/format.hpp"
#include "common/output_file.hpp"
#include "common/records/deferred_values.hpp"
#include "common/records/pass2_state.hpp"
#include "common/records/scratch_units.hpp"
#include "common/scratch_file.hpp"
#include "common/stop.hpp"
#include "common/tex_body.hpp"
#include "common/text.hpp"

namespace zvk {

namespace {

// The lines of the TeX file, gathered and handed to the file's buffer in
// large pieces; a failed write marks the stream bad. What is gathered when
// the run stops still reaches the file, as the lines written so far would.
class TexFileLines {
public:
    explicit TexFileLines(std::ostream& out) : out_(out), text_(std::make_unique_for_overwrite<char[]>(kPiece)) {}
    TexFileLines(const TexFileLines&) = delete;
    TexFileLines& operator=(const TexFileLines&) = delete;
    ~TexFileLines() { flush(); }

    // One line of the TeX file, without its trailing blanks.
    void add(std::string_view line) {
        const auto length = static_cast<std::size_t>(lenstr(line));
        if (used_ + length + 1 > kPiece) {
            flush();
            if (length + 1 > kPiece) {  // a line longer than the whole piece goes on its own
                put(line.data(), length);
                put("\n", 1);
                return;
            }
        }
        if (length > 0) std::memcpy(text_.get() + used_, line.data(), length);
        used_ += length;
        text_[used_++] = '\n';
    }

    // One line given in three pieces, the last of which ends in a character
    // other than a blank.
    void addPieces(std::string_view a, std::string_view b, std::string_view c) {
        const std::size_t length = a.size() + b.size() + c.size();
        if (used_ + length + 1 > kPiece) {
            flush();
            if (length + 1 > kPiece) {  // a line longer than the whole piece goes on its own
                for (const std::string_view piece : {a, b, c, std::string_view("\n")}) put(piece.data(), piece.size());
                return;
            }
        }
        for (const std::string_view piece : {a, b, c}) {
            if (!piece.empty()) std::memcpy(text_.get() + used_, piece.data(), piece.size());
            used_ += piece.size();
        }
        text_[used_++] = '\n';
    }

    // Lines that already end in their line ends and hold no trailing blanks.
    void addLines(std::string_view lines) {
        if (used_ + lines.size() > kPiece) {
            flush();
            if (lines.size() >= kPiece) {  // a piece of that size goes on its own
                put(lines.data(), lines.size());
                return;
            }
        }
        std::memcpy(text_.get() + used_, lines.data(), lines.size());
        used_ += lines.size();
    }

    void flush() {
        put(text_.get(), used_);
        used_ = 0;
    }

private:
    void put(const char* text, std::size_t length) {
        const auto n = static_cast<std::streamsize>(length);
        if (n > 0 && out_.rdbuf()->sputn(text, n) != n) out_.setstate(std::ios::badbit);
    }

    static constexpr std::size_t kPiece = 8192;
    std::ostream& out_;
    std::unique_ptr<char[]> text_;
    std::size_t used_ = 0;
};

// Copies one record of the file into the text, without its trailing
// blanks; at the end of the file nothing is copied and lateof is set.
void moveln(ScratchFile& in, TexFileLines& out, bool& lateof) {
    std::string_view line;
    lateof = !in.readInPlace(line);
    if (!lateof) out.add(line);
}

// Copies every record of the file from its start, then closes it. Records
// that stand in the file as plain lines go in runs.
void copyWholeFile(ScratchFile& in, TexFileLines& out) {
    in.rewind();
    for (;;) {
        if (const std::string_view lines = in.readLines(in.size()); !lines.empty()) {
            out.addLines(lines);
            continue;
        }
        bool lateof = false;
        moveln(in, out, lateof);
        if (lateof) break;
    }
    in.close();
}

std::string leadingChars(const std::string& text, int n) {
    return text.substr(0, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(text.size()))));
}

// The file written so far is removed: a TeX file is left only when it is complete.
[[noreturn]] void countMismatch(OutputFile& file, const std::string& name, const char* what, int met,
                                const char* values, int resolved) {
    file.close();
    std::error_code ec;
    std::filesystem::remove(name, ec);
    consoleLine("Internal error in askfig: " + fmtNum(met) + " " + what + " placeholders in the TeX body but " +
                fmtNum(resolved) + " " + values + " resolved");
    stop1();
}

}  // namespace

void putast(float astv, int iask, std::string& linetexq) {
    if (astv == 0.0f) astv = 0.0f;  // a negative zero is written as zero
    std::string number;
    if (astv >= 0.0f) {
        const int w = astv < 0.995f ? 3 : (astv < 9.995f ? 4 : 5);
        number = fmtTexFixed(astv, w, 2);
    } else {
        number = fmtTexFixed(astv, 5, 1);
    }
    // The placeholder (or as much of it as the line holds) gives way to "\ast{...}";
    // a line that ends before the column is blank-padded up to it.
    const auto start = static_cast<std::size_t>(std::max(iask, 1) - 1);
    if (linetexq.size() < start) linetexq.resize(start, ' ');
    std::string text = "\\ast{";
    text += number;
    text += '}';
    linetexq.replace(start, kAskPlaceholder.size(), text);
}

void writeHardSpacePlaceholder() { texWriteMarked(kHardSpacePlaceholder, {}, true); }

void askfig(const std::string& outpathq, int lenoutpath, const std::string& jobnameq, int lenjob, int lfigon,
            bool ishdrtex) {
    const std::string name = leadingChars(outpathq, lenoutpath) + leadingChars(jobnameq, lenjob) + ".tex";
    OutputFile file(name);
    if (!file.isOpen()) {
        printl("Cannot create file " + name);
        stop1();
    }
    TexFileLines out(file.stream());
    bool lateof = false;

    // The preamble's comment banner, then the header's literal TeX.
    bodyFile.rewind();
    for (int i = 0; i < 5; ++i) moveln(bodyFile, out, lateof);
    if (ishdrtex) copyWholeFile(headerTexFile, out);

    // The preamble's first two "\input" lines and the macro files the body turned out to need.
    for (int i = 0; i < 2; ++i) moveln(bodyFile, out, lateof);
    if (compoi.ipoiused == 1) out.add("\\input musixpoi");
    if (combbm.ibbmused == 1) out.add("\\input musixbbm");

    if (lfigon == 1) copyWholeFile(figureDropFile, out);

    // The rest of the body, each of the writers' placeholders given its
    // value in body order; the type-2 literal TeX follows the "readmod" line.
    const int nresolved = comas3.nastval;
    const int nhardres = comhsp.nhardsp;
    comas3.nastval = 0;
    int nhardused = 0;
    int naskmet = 0;
    int nhardmet = 0;
    std::string filled;  // a record with its placeholders given their values
    // The marked records are met in the order of the list of them.
    const std::vector<BodyMarkedLine>& marked = bodyMarkedLines();
    auto nextmark = std::lower_bound(marked.begin(), marked.end(), bodyFile.position(),
                                     [](const BodyMarkedLine& l, std::size_t i) { return l.index < i; });
    for (;;) {
        const std::size_t nextmarked =
            nextmark == marked.end() ? bodyFile.size() : std::min(nextmark->index, bodyFile.size());
        // The records up to the next marked one go in runs while no "readmod"
        // line is looked for.
        if (comas3.ityp2tex != 1 && bodyFile.position() < nextmarked) {
            if (const std::string_view lines = bodyFile.readLines(nextmarked); !lines.empty()) {
                out.addLines(lines);
                continue;
            }
        }
        const std::size_t index = bodyFile.position();
        std::string_view line;
        if (!bodyFile.readInPlace(line)) break;
        const BodyLineMarks* marks = nullptr;
        if (index == nextmarked) {
            marks = &nextmark->marks;
            ++nextmark;
        }
        if (marks != nullptr) {
            if (marks->hardsp) {
                ++nhardmet;
                if (nhardused < nhardres) {
                    ++nhardused;
                    float width = comhsp.hardspval(nhardused);
                    if (width == 0.0f) width = 0.0f;  // a negative zero is written as zero
                    // The filled line is no "readmod" line.
                    out.addPieces("\\hardspace{", fmtTexFixed(width, 4, 1), "pt}%");
                    continue;
                }
            } else {
                filled = line;
                long grown = 0;  // how far the placeholders already replaced moved the rest of the line
                for (int col : marks->askcols) {
                    ++naskmet;
                    if (comas3.nastval >= nresolved) continue;
                    ++comas3.nastval;
                    const auto before = static_cast<long>(filled.size());
                    putast(comas3.astval(comas3.nastval), static_cast<int>(col + grown), filled);
                    grown += static_cast<long>(filled.size()) - before;
                }
                line = filled;
            }
        }
        out.add(line);
        if (comas3.ityp2tex == 1 && line.size() >= 8 && line.substr(1, 7) == "readmod") {
            comas3.ityp2tex = 0;
            copyWholeFile(literalTexFile, out);
        }
    }
    bodyFile.close();
    out.flush();

    if (naskmet != nresolved) countMismatch(file, name, "space-amount", naskmet, "amounts", nresolved);
    if (nhardmet != nhardres) countMismatch(file, name, "hard-space", nhardmet, "widths", nhardres);

    if (!file.close()) {
        printl("Cannot write file " + name);
        std::error_code ec;
        std::filesystem::remove(name, ec);
        stop1();
    }
}

}  // namespace zvk
