// The Standard MIDI File: header chunk, conductor and note tracks, segments, the reports and the checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/capacities.hpp"
#include "common/records/midi_store.hpp"
#include "common/records/score_layout.hpp"
#include "midi/midi_events.hpp"
#include "midi/midi_file.hpp"
#include "midi_bytes.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

using test::Bytes;

// The length stored in lennam decides the name event: "Piano" gives 5 and a name event of 4 + 5
// bytes, while "" gives 0 and no name event. The stored name itself is padded with blanks to
// kNameColumns, which it must not exceed.
void nameInstrument(int k, int staves, const std::string& name) {
    comnvi.nstinst(k) = staves;
    comtop.instnamq(k) = name + std::string(static_cast<std::size_t>(kNameColumns) - name.size(), ' ');
    comtop.lennam(k) = static_cast<int>(name.size());
}

// The stated length and the bytes really present are separate, so a test can check that the two
// agree.
struct Chunk {
    std::string type;
    int length = 0;  // as the chunk says
    Bytes body;
};

// The chunks of a file; the length field is kept apart from the bytes that follow it.
std::vector<Chunk> chunks(const std::string& file) {
    std::vector<Chunk> out;
    const Bytes bytes = test::asBytes(file);
    std::size_t pos = 0;
    // A chunk header takes 8 bytes, four of type and four of length. Fewer than 8 left over end
    // the loop and fail the position check below.
    while (pos + 8 <= bytes.size()) {
        Chunk c;
        c.type = file.substr(pos, 4);
        // The length is big-endian: 0, 0, 0, 60 reads as 60.
        c.length = (bytes[pos + 4] << 24) | (bytes[pos + 5] << 16) | (bytes[pos + 6] << 8) | bytes[pos + 7];
        pos += 8;
        // A length that promises more than the file holds is cut at the end of the file, so the
        // body comes out shorter than the stated length instead of being read out of bounds.
        const std::size_t end = std::min(bytes.size(), pos + static_cast<std::size_t>(c.length));
        c.body.assign(bytes.begin() + static_cast<long>(pos), bytes.begin() + static_cast<long>(end));
        pos = end;
        out.push_back(c);
    }
    EXPECT_EQ(pos, bytes.size());
    return out;
}

// If b is shorter than n the whole of it comes back, so a comparison with the expected bytes fails
// without reading past the end.
Bytes prefix(const Bytes& b, std::size_t n) { return Bytes(b.begin(), b.begin() + static_cast<long>(std::min(n, b.size()))); }

TEST(MidiFile, AOneStaffPieceWithoutMacros) {
    test::Harness h;
    test::midiTracks(1);
    nameInstrument(1, 1, "Piano");
    midievent('k', 0, 0);
    midievent('m', 4, 4);
    midievent('t', 96, 0);
    addmidi(0, 29, 0, 0, 16.0f, false, false);
    const std::string file = writemidi("song", 4);
    // The conductor's 60 bytes are 4 + 31 for the text, 6 for the key, 8 for the meter, 7 for the
    // tempo and 4 for the end. The note track's 29 are 3 + 4 + 9 + 9 + 4. Tempo 96 is 60000000 /
    // 96 = 625000 microseconds, or 09 89 68, and 0x81 0x66 is 230 ticks.
    const Bytes expected = test::events({
        {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0, 0xF0},
        {'M', 'T', 'r', 'k', 0, 0, 0, 60},
        {0x00, 0xFF, 0x01, 31},
        test::asBytes("song.mid, produced by ZVK 1.0.0"),
        {0x00, 0xFF, 0x59, 0x02, 0x00, 0x00},
        {0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x18, 0x08},
        {0x00, 0xFF, 0x51, 0x03, 0x09, 0x89, 0x68},
        {0x00, 0xFF, 0x2F, 0x00},
        {'M', 'T', 'r', 'k', 0, 0, 0, 29},
        {0x00, 0xC0, 0x06},
        {0x00, 0xB0, 0x0A, 0x40},
        {0x00, 0xFF, 0x03, 0x05, 'P', 'i', 'a', 'n', 'o'},
        {0x00, 0x90, 0x3C, 0x7F, 0x81, 0x66, 0x80, 0x3C, 0x00},
        {0x00, 0xFF, 0x2F, 0x00},
    });
    EXPECT_EQ(test::asBytes(file), expected);
    // The counts cover only the stored events: 9 for the note, and 6 + 8 + 7 = 21 for the
    // conductor. Text, program, pan, name and end of track are added by the writer and not
    // counted. The console text has a leading blank that the log lacks.
    EXPECT_EQ(h.console(), " MIDI instrument  0 is   6\n  Bytes used:     9    21\n");
    EXPECT_EQ(h.log(), "MIDI instrument  0 is   6\n  Bytes used:     9    21\n");
}

TEST(MidiFile, ASecondLineComesFirstAndSharesProgramAndName) {
    test::Harness h;
    commidi.istwoline(1) = true;
    commvel.mpanstaff(1) = 20;
    test::midiTracks(2);  // track 0 staff 2, 1 staff 1 line 2, 2 staff 1 line 1
    // Gives the second line of staff 1 a pan of its own. Track 1 is expected with 100 and track 2
    // with the staff's 20, while the program and the name are the same for both.
    commvel.mpanchan(1) = 100;
    nameInstrument(1, 1, "Flute");
    nameInstrument(2, 1, "");
    commidi.mprogstaff(1) = 73;
    commidi.mprogstaff(2) = 40;
    for (int t = 0; t <= 2; ++t) addmidi(t, 29 + t, 0, 0, 16.0f, false, false);
    const std::vector<Chunk> c = chunks(writemidi("duo", 3));
    // Header, conductor and three note tracks, so the note tracks 0 to 2 are chunks 2 to 4.
    ASSERT_EQ(c.size(), 5u);
    EXPECT_EQ(c[0].body[3], 4);  // tracks
    const Bytes notes = {0x00, 0x90, 0x3C, 0x7F, 0x81, 0x66, 0x80, 0x3C, 0x00};
    // Staff 2: no name, the chunk is its events and 11 bytes.
    EXPECT_EQ(c[2].length, 9 + 11);
    EXPECT_EQ(c[2].body, test::events({{0x00, 0xC0, 40, 0x00, 0xB0, 0x0A, 64}, notes, {0x00, 0xFF, 0x2F, 0x00}}));
    const Bytes flute = {0x00, 0xFF, 0x03, 0x05, 'F', 'l', 'u', 't', 'e'};
    EXPECT_EQ(c[3].length, 9 + 11 + 4 + 5);
    // Sixteen bytes take in program, pan and name, 3 + 4 + 9. The notes after them differ by track
    // and are not compared here.
    EXPECT_EQ(prefix(c[3].body, 16), test::events({{0x00, 0xC1, 73, 0x00, 0xB1, 0x0A, 100}, flute}));
    EXPECT_EQ(prefix(c[4].body, 16), test::events({{0x00, 0xC2, 73, 0x00, 0xB2, 0x0A, 20}, flute}));
    // The last count is the conductor's, which is 0 because no key, meter or tempo was stored.
    EXPECT_EQ(h.console(),
              " MIDI instrument  0 is  40\n MIDI instrument  1 is  73\n MIDI instrument  2 is  73\n"
              "  Bytes used:     9     9     9     0\n");
}

TEST(MidiFile, TheTenthChannelSkipsThePercussionChannel) {
    test::Harness h;
    test::midiTracks(10);
    nameInstrument(1, 10, "Choir");
    const std::vector<Chunk> c = chunks(writemidi("tutti", 5));
    ASSERT_EQ(c.size(), 12u);
    // Chunk 10 is track 8, still on channel nibble 8. Chunk 11 is track 9, which moves on to
    // nibble A because nibble 9 is the percussion channel of General MIDI.
    EXPECT_EQ(prefix(c[10].body, 7), (Bytes{0x00, 0xC8, 6, 0x00, 0xB8, 0x0A, 64}));
    EXPECT_EQ(prefix(c[11].body, 7), (Bytes{0x00, 0xCA, 6, 0x00, 0xBA, 0x0A, 64}));
}

TEST(MidiFile, TwelveChannelsReportTheirBytesOnTwoLines) {
    test::Harness h;
    test::midiTracks(12);
    for (int k = 1; k <= 12; ++k) nameInstrument(k, 1, "");
    // The counts are set directly, without events, to give each track a number that is easy to
    // recognise. Track 12 is the conductor, making thirteen numbers, and the line breaks after the
    // tenth.
    for (int t = 0; t <= 12; ++t) commidi.imidi(t) = 100 * t + 1;
    writemidi("big", 3);
    const std::string bytes =
        "  Bytes used:     1   101   201   301   401   501   601   701   801   901\n  1001  1101  1201\n";
    // Without this check a shorter console text would make the subtraction below wrap. Only the
    // tail is compared, because the instrument lines come first.
    ASSERT_GE(h.console().size(), bytes.size());
    EXPECT_EQ(h.console().substr(h.console().size() - bytes.size()), bytes);
    EXPECT_EQ(h.log().substr(h.log().size() - bytes.size()), bytes);
}

TEST(MidiFile, AConductorTrackPast65535BytesHasItsFullLength) {
    test::Harness h;
    test::midiTracks(1);
    nameInstrument(1, 1, "");
    while (commidi.imidi(1) + 6 <= 24000) midievent('k', 1, 0);
    // A key event takes 6 bytes, so 4000 of them fill exactly 24000.
    ASSERT_EQ(commidi.imidi(1), 24000);
    // The whole buffer played twice more, as after two macro plays.
    commmac.nsegmid = 5;
    for (int s = 1; s <= 4; ++s) commmac.msegend(1, s) = (s % 2 == 1) ? 24000 : 0;
    // With these bounds segments 1, 2 and 4 each cover bytes 1 to 24000, while 3 and 5 start at
    // 24001, past the end, and contribute nothing.
    commmac.msegbeg(1, 2) = 1;
    commmac.msegend(1, 2) = 24000;
    commmac.msegbeg(1, 3) = 24001;
    commmac.msegend(1, 3) = 24000;
    commmac.msegbeg(1, 4) = 1;
    commmac.msegend(1, 4) = 24000;
    commmac.msegbeg(1, 5) = 24001;
    const std::vector<Chunk> c = chunks(writemidi("long", 4));
    ASSERT_EQ(c.size(), 3u);
    // Three plays, 4 bytes for the end of track and 35 for the text event (4 + 31) make 72039. In
    // sixteen bits that would wrap to 6503.
    const int length = 3 * 24000 + 4 + 35;
    EXPECT_EQ(c[1].length, length);
    // The helper cuts the body at the end of the file, so equal numbers here show that the bytes
    // are really there and not just announced.
    EXPECT_EQ(static_cast<int>(c[1].body.size()), length);
}

// One way to make the header's staves disagree with the tracks that were set up.
struct ScrewupCase {
    const char* what;
    int instrument1, instrument2;  // staves of the header instruments
    int brokenLine;                // a track given to staff 1 line 1 other than the walk's, -1 for none
};

TEST(MidiFile, StavesThatDoNotAddUpEndTheRunBeforeAnythingIsWritten) {
    const ScrewupCase cases[] = {{"too few staves", 1, 0, -1},
                                 {"too many staves", 1, 2, -1},
                                 {"a track out of place", 1, 1, 5}};
    for (const ScrewupCase& c : cases) {
        // A new harness for each case, since the whole console text is compared and must hold one
        // message only.
        test::Harness h;
        test::midiTracks(2);
        comnvi.nstinst(1) = c.instrument1;
        comnvi.nstinst(2) = c.instrument2;
        if (c.brokenLine >= 0) commidi.ichanline(1, 1) = c.brokenLine;
        EXPECT_EQ(test::stopStatus([] { writemidi("x", 1); }), 1) << c.what;
        EXPECT_EQ(h.console(), " Screwup!\n") << c.what;
        EXPECT_EQ(h.log(), "") << c.what;
    }
}

TEST(MidiFile, MoreTracksThanTheStavesHaveLinesIsAScrewup) {
    test::Harness h;
    test::midiTracks(2);
    nameInstrument(1, 2, "");
    // The two staves have one line each, so they account for two tracks; the third has no staff
    // line to belong to.
    commidi.nchanmid = 3;
    EXPECT_EQ(test::stopStatus([] { writemidi("x", 1); }), 1);
    EXPECT_EQ(h.console(), " Screwup!\n");
}

}  // namespace
}  // namespace zvk
