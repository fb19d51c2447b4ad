// Scratch files: sequential text records kept in memory that vanish when
// closed. Values pass through their text form, as they would through a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zvk {

class ScratchFile {
public:
    // Opens a new, empty scratch file (dropping any earlier contents).
    void open();
    bool isOpen() const { return open_; }

    // Writes one record at the current position; records after it are
    // dropped, as in a sequential file.
    void write(std::string_view record) {
        // The usual record fits the last chunk and has a place among the spans.
        const std::size_t line = record.size() + 1;
        if (line > tailRoom_ || pos_ >= spanCapacity_) {
            writeApart(record);
            return;
        }
        count_ = pos_;  // the records after this one are dropped
        if (!record.empty()) std::memcpy(tail_, record.data(), record.size());
        tail_[record.size()] = '\n';
        span(count_++) = Span{static_cast<std::uint32_t>(end_), static_cast<std::uint32_t>(record.size())};
        end_ += line;
        tail_ += line;
        tailRoom_ -= line;
        ++pos_;
    }
    // Replaces record `index` (from 0) in place; the position and the
    // records after it stay as they are. An index past the end changes nothing.
    void rewrite(std::size_t index, std::string_view record);
    void rewind() { pos_ = 0; }
    // Steps back one record (no effect at the start).
    void backspace();
    // Reads the next record; false at the end of the file.
    bool readRecord(std::string& record);
    // Reads the next record where it stands, without copying it; false at
    // the end of the file. The record stays valid until the file is written.
    bool readInPlace(std::string_view& record) {
        if (pos_ >= count_) return false;
        record = this->record(pos_++);
        return true;
    }
    // Reads, from the position on and up to record `limit` (excluded), the
    // records that stand one after the other in the text as lines of a text
    // file: each followed by its line end, none ending in a blank. They come
    // in one piece, valid until the file is written, and the position moves
    // past them; the piece is empty when the next record is no such line.
    std::string_view readLines(std::size_t limit);
    // One free-format read: starts at the next record and takes n
    // blank- or comma-separated values, going on to later records as needed;
    // the rest of the last record used is skipped. False when the file ends
    // before n values were found (the position is then at the end).
    bool readValues(int n, std::vector<std::string>& values);
    // Closes the file, which deletes it.
    void close();

    bool atEnd() const { return pos_ >= count_; }
    // Number of records in the file.
    std::size_t size() const { return count_; }
    // Record `index` (from 0, below size()) where it stands; valid until the
    // file is written.
    std::string_view record(std::size_t index) const {
        const Span& s = span(index);
        if (s.length == 0) return {};
        return {chunks_[s.start >> kChunkShift].get() + (s.start & (kChunkChars - 1)), s.length};
    }
    // A copy of every record, in order.
    std::vector<std::string> records() const;
    // Index (from 0) of the record the next read or write takes.
    std::size_t position() const { return pos_; }
    // Which opening this is: every open or close of any scratch file takes
    // a new number (0: never opened), so what is kept beside the records can
    // tell when the file was begun anew or deleted.
    unsigned long generation() const { return generation_; }

private:
    // Where a record's text stands. The text is kept record after record in
    // chunks of kChunkChars that never move, each record followed by a line
    // end; chunk k holds the text positions from k * kChunkChars on, and a
    // record never runs on into the next chunk: a longer one has a block of
    // its own, which takes the places of as many chunks as it needs.
    struct Span {
        std::uint32_t start;  // text position
        std::uint32_t length;
    };
    static constexpr int kChunkShift = 12;
    static constexpr std::size_t kChunkChars = std::size_t{1} << kChunkShift;
    // The spans are kept in blocks of a fixed size that never move either.
    static constexpr int kSpanBlockShift = 8;
    static constexpr std::size_t kSpansPerBlock = std::size_t{1} << kSpanBlockShift;
    const Span& span(std::size_t index) const {
        return spanBlocks_[index >> kSpanBlockShift][index & (kSpansPerBlock - 1)];
    }
    Span& span(std::size_t index) { return spanBlocks_[index >> kSpanBlockShift][index & (kSpansPerBlock - 1)]; }
    // Room for a record of `length` characters and its line end after the
    // text, in the last chunk, in a new one or in a block of their own.
    Span room(std::size_t length);
    void addChunks(std::size_t length);
    // A write that needs a new chunk, a block of its own or a new block of spans.
    void writeApart(std::string_view record);
    char* at(const Span& s) { return chunks_[s.start >> kChunkShift].get() + (s.start & (kChunkChars - 1)); }
    void dropText();

    std::vector<std::unique_ptr<Span[]>> spanBlocks_;
    std::size_t count_ = 0;  // records in the file
    std::vector<std::unique_ptr<char[]>> chunks_;  // a chunk whose place a longer block takes is empty
    std::size_t end_ = 0;  // the text position where the next record's text goes
    char* tail_ = nullptr;      // where text position end_ stands in the last chunk
    std::size_t tailRoom_ = 0;  // characters left in the last chunk from end_ on
    std::size_t spanCapacity_ = 0;  // records the blocks of spans have places for
    std::size_t pos_ = 0;
    bool open_ = false;
    unsigned long generation_ = 0;
};

// Free-format conversions of a value read by readValues; both end the run
// with a message when the text is no number of that kind.
int freeInt(const std::string& token);
float freeReal(const std::string& token);

}  // namespace zvk
