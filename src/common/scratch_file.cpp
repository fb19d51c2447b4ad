// In-memory scratch files.
#include "common/scratch_file.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "common/console.hpp"
#include "common/stop.hpp"

namespace zvk {

namespace {
unsigned long nextGeneration() {
    static unsigned long count = 0;
    return ++count;
}
}  // namespace

void ScratchFile::open() {
    dropText();
    pos_ = 0;
    open_ = true;
    generation_ = nextGeneration();
}

void ScratchFile::dropText() {
    spanBlocks_.clear();
    spanCapacity_ = 0;
    count_ = 0;
    chunks_.clear();
    end_ = 0;
    tail_ = nullptr;
    tailRoom_ = 0;
}

void ScratchFile::addChunks(std::size_t length) {
    const std::size_t places = std::max<std::size_t>((length + kChunkChars - 1) / kChunkChars, 1);
    if (chunks_.size() + places > (std::size_t{1} << (32 - kChunkShift))) {
        printl("Internal error: a scratch file cannot hold more text");
        stop1();
    }
    end_ = chunks_.size() * kChunkChars;
    chunks_.push_back(std::make_unique_for_overwrite<char[]>(std::max(length, kChunkChars)));
    chunks_.resize(chunks_.size() + places - 1);
}

inline ScratchFile::Span ScratchFile::room(std::size_t length) {
    const std::size_t line = length + 1;
    if (end_ + line > chunks_.size() * kChunkChars) addChunks(line);
    const Span s{static_cast<std::uint32_t>(end_), static_cast<std::uint32_t>(length)};
    end_ += line;
    const std::size_t limit = chunks_.size() * kChunkChars;
    if (line > kChunkChars) end_ = limit;  // the block holds this record alone
    tailRoom_ = limit - end_;
    tail_ = tailRoom_ > 0 ? chunks_.back().get() + (end_ & (kChunkChars - 1)) : nullptr;
    return s;
}

void ScratchFile::writeApart(std::string_view record) {
    count_ = pos_;  // the records after this one are dropped
    const Span s = room(record.size());  // earlier chunks stay where they are: the record may be one of them
    char* text = at(s);
    if (!record.empty()) std::memcpy(text, record.data(), record.size());
    text[record.size()] = '\n';
    if ((count_ >> kSpanBlockShift) == spanBlocks_.size()) {
        spanBlocks_.push_back(std::make_unique_for_overwrite<Span[]>(kSpansPerBlock));
        spanCapacity_ = spanBlocks_.size() * kSpansPerBlock;
    }
    span(count_++) = s;
    ++pos_;
}

void ScratchFile::rewrite(std::size_t index, std::string_view record) {
    if (index >= count_) return;
    Span& s = span(index);
    if (record.size() <= s.length) {
        char* text = at(s);
        if (!record.empty()) std::memmove(text, record.data(), record.size());
        text[record.size()] = '\n';
        s.length = static_cast<std::uint32_t>(record.size());
    } else {
        const Span moved = room(record.size());
        char* text = at(moved);
        std::memcpy(text, record.data(), record.size());
        text[record.size()] = '\n';
        s = moved;
    }
}

std::string_view ScratchFile::readLines(std::size_t limit) {
    limit = std::min(limit, count_);
    if (pos_ >= limit) return {};
    const Span& first = span(pos_);
    const std::size_t chunk = first.start >> kChunkShift;
    const std::size_t origin = chunk * kChunkChars;  // the text position of the chunk's first character
    // A record that begins at or past this position stands in another
    // chunk; so does the one after a record in a block of its own.
    const std::size_t chunkEnd = origin + kChunkChars;
    const char* text = chunks_[chunk].get();
    std::size_t next = first.start;  // where the next record's text must begin to join the run
    std::size_t i = pos_;
    bool joins = true;
    while (joins && i < limit) {
        // The spans of one block are read through one pointer.
        const Span* spans = spanBlocks_[i >> kSpanBlockShift].get();
        const std::size_t blockEnd = std::min(limit, ((i >> kSpanBlockShift) + 1) << kSpanBlockShift);
        for (; i < blockEnd; ++i) {
            const Span s = spans[i & (kSpansPerBlock - 1)];
            const std::size_t lineEnd = next + s.length;
            joins = s.start == next && next < chunkEnd && (s.length == 0 || text[lineEnd - origin - 1] != ' ');
            if (!joins) break;
            next = lineEnd + 1;
        }
    }
    if (i == pos_) return {};
    pos_ = i;
    return {text + (first.start - origin), next - first.start};
}

void ScratchFile::backspace() {
    if (pos_ > 0) --pos_;
}

bool ScratchFile::readRecord(std::string& record) {
    if (pos_ >= count_) return false;
    record.assign(this->record(pos_++));
    return true;
}

bool ScratchFile::readValues(int n, std::vector<std::string>& values) {
    values.clear();
    values.reserve(static_cast<std::size_t>(std::max(n, 0)));
    while (static_cast<int>(values.size()) < n) {
        if (pos_ >= count_) return false;
        const std::string_view rec = record(pos_++);
        std::size_t i = 0;
        while (i < rec.size() && static_cast<int>(values.size()) < n) {
            while (i < rec.size() && (rec[i] == ' ' || rec[i] == ',')) ++i;
            std::size_t start = i;
            while (i < rec.size() && rec[i] != ' ' && rec[i] != ',') ++i;
            if (i > start) values.emplace_back(rec.substr(start, i - start));
        }
    }
    return true;
}

std::vector<std::string> ScratchFile::records() const {
    std::vector<std::string> all;
    all.reserve(count_);
    for (std::size_t i = 0; i < count_; ++i) all.emplace_back(record(i));
    return all;
}

void ScratchFile::close() {
    dropText();
    pos_ = 0;
    open_ = false;
    generation_ = nextGeneration();
}

namespace {
[[noreturn]] void badValue(const std::string& token) {
    printl("Internal error: scratch file value \"" + token + "\" is no number");
    stop1();
}
}  // namespace

int freeInt(const std::string& token) {
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(token.c_str(), &end, 10);
    if (token.empty() || *end != '\0' || errno != 0 || v < -2147483647L - 1 || v > 2147483647L) badValue(token);
    return static_cast<int>(v);
}

namespace {

// The powers of ten that are exact floats.
constexpr float kExactFloatTens[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f, 1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
constexpr int kMostExactTen = 10;

// A plain decimal text, [-]digits[.digits][E[sign]digits], whose digits
// (without the zeros that end them) make an integer m of at most 2^24 and
// whose value is m * 10^k with |k| <= 10: m and 10^|k| are then exact
// floats, and the one rounded multiplication or division gives the nearest
// float, as strtof does. False for any other text.
bool shortDecimal(std::string_view text, float& value) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) ++i;
    std::uint64_t m = 0;
    int k = 0;
    int digits = 0;
    const auto isDigit = [&](std::size_t at) { return at < text.size() && text[at] >= '0' && text[at] <= '9'; };
    for (; isDigit(i); ++i, ++digits) {
        if (m > (std::uint64_t{1} << 40)) return false;
        m = m * 10 + static_cast<unsigned>(text[i] - '0');
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; isDigit(i); ++i, ++digits) {
            if (m > (std::uint64_t{1} << 40)) return false;
            m = m * 10 + static_cast<unsigned>(text[i] - '0');
            --k;
        }
    }
    if (digits == 0) return false;
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        ++i;
        const bool down = i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        if (!isDigit(i)) return false;
        int e = 0;
        for (; isDigit(i); ++i) {
            if (e > 1000) return false;
            e = e * 10 + (text[i] - '0');
        }
        k += down ? -e : e;
    }
    if (i != text.size()) return false;
    while (m != 0 && m % 10 == 0) {
        m /= 10;
        ++k;
    }
    if (m == 0) k = 0;
    if (m > (std::uint64_t{1} << 24) || k > kMostExactTen || k < -kMostExactTen) return false;
    const float f = static_cast<float>(m);
    const float magnitude = k >= 0 ? f * kExactFloatTens[k] : f / kExactFloatTens[-k];
    value = negative ? -magnitude : magnitude;
    return true;
}

}  // namespace

float freeReal(const std::string& token) {
    // A short plain decimal is worked out exactly; a finite decimal number
    // that std::from_chars reads whole is read as strtof reads it (both
    // round to the nearest float); any other text takes strtof itself.
    float quick = 0.0f;
    if (shortDecimal(token, quick)) return quick;
    const char* last = token.data() + token.size();
    const auto [ptr, ec] = std::from_chars(token.data(), last, quick);
    if (ec == std::errc{} && ptr == last && std::isfinite(quick)) return quick;
    char* end = nullptr;
    float v = std::strtof(token.c_str(), &end);
    if (token.empty() || *end != '\0') badValue(token);
    return v;
}

}  // namespace zvk
