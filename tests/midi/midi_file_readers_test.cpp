// The MIDI files the writer makes, read by independent readers: mido, mftext and midicsv/csvmidi.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/capacities.hpp"
#include "common/records/midi_store.hpp"
#include "common/records/score_layout.hpp"
#include "midi/midi_events.hpp"
#include "midi/midi_file.hpp"
#include "midi_bytes.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

namespace fs = std::filesystem;

// Existence is the whole test here: a path that exists counts as an installed tool, whether or not
// it can be executed.
bool haveTool(const std::string& path) { return fs::exists(path); }

// Returns the raw status of std::system, so callers compare it only with 0. The redirect is
// appended to the end of the command and hides stderr; a caller that wants stdout hidden or
// captured adds its own redirect first.
int run(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()); }

// Binary mode matters because this also loads MIDI files that are compared byte for byte. A file
// that cannot be opened gives an empty string, so a reader that produced no output shows up as a
// failed comparison in the caller.
std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is closed when the function returns, so the bytes are on disk before a caller hands
// the path to another program.
fs::path writeFile(const test::Harness& h, const std::string& name, const std::string& bytes) {
    const fs::path path = h.dir() / name;
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Every reader takes the file: mido parses every track and finds it ended
// by end-of-track; mftext dumps it; midicsv and csvmidi without running
// status give the same bytes back.
void checkWithReaders(const test::Harness& h, const fs::path& file, int ntracks) {
    // The path goes into shell commands between single quotes, so it must not contain one itself.
    const std::string f = file.string();
    const std::string mido =
        "/usr/bin/python3 -c \"import sys, mido; m = mido.MidiFile(sys.argv[1]); "
        "assert m.type == 1 and m.ticks_per_beat == 240 and len(m.tracks) == " +
        std::to_string(ntracks) +
        "; assert all(len(t) > 0 and t[-1].type == 'end_of_track' for t in m.tracks)\" '" + f + "'";
    // The assertions run inside python, so a wrong type, division or track count arrives here only
    // as a nonzero status. ntracks counts the conductor as well as the note tracks.
    EXPECT_EQ(run(mido + " >/dev/null"), 0) << "mido refuses " << f;

    const fs::path text = h.dir() / "mftext.txt";
    EXPECT_EQ(run("mftext '" + f + "' > '" + text.string() + "'"), 0) << "mftext refuses " << f;
    const std::string dump = readText(text);
    int ends = 0;
    // The search resumes one character past the last hit, so no hit is counted twice. One "Track
    // end" is expected per track.
    for (std::size_t p = dump.find("Track end"); p != std::string::npos; p = dump.find("Track end", p + 1)) ++ends;
    EXPECT_EQ(ends, ntracks) << dump;

    const fs::path csv = h.dir() / "file.csv";
    const fs::path back = h.dir() / "back.mid";
    EXPECT_EQ(run("midicsv '" + f + "' '" + csv.string() + "'"), 0) << "midicsv refuses " << f;
    EXPECT_EQ(run("csvmidi -x '" + csv.string() + "' '" + back.string() + "'"), 0) << "csvmidi refuses " << f;
    // EXPECT rather than ASSERT lets all the readers run even if an earlier one refuses the file,
    // so a single run shows which of them disagree.
    EXPECT_EQ(readText(back), readText(file)) << "midicsv and csvmidi change " << f;
}

class MidiFileReaders : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, and googletest then leaves out the test body. A machine
        // without the tools therefore reports a skip rather than a failure.
        for (const char* tool : {"/usr/bin/python3", "/usr/bin/mftext", "/usr/bin/midicsv", "/usr/bin/csvmidi"}) {
            if (!haveTool(tool)) GTEST_SKIP() << tool << " is not installed";
        }
        // Needs the interpreter, so it comes after the loop that looked for it.
        if (run("/usr/bin/python3 -c 'import mido' >/dev/null") != 0) GTEST_SKIP() << "python3-mido is not installed";
    }
    test::Harness h;
};

// Pads the name with blanks to the fixed column count and keeps the unpadded length apart, so
// "Flute" gives a length of 5. The name must not be longer than kNameColumns, since the unsigned
// subtraction would wrap to a huge count.
void nameInstrument(int k, int staves, const std::string& name) {
    comnvi.nstinst(k) = staves;
    comtop.instnamq(k) = name + std::string(static_cast<std::size_t>(kNameColumns) - name.size(), ' ');
    comtop.lennam(k) = static_cast<int>(name.size());
}

TEST_F(MidiFileReaders, TakeAPieceOfChordsTiesRestsAndAReplayedStretch) {
    // Set before the tracks are laid out, since it is what gives staff 2 its two tracks.
    commidi.istwoline(2) = true;
    test::midiTracks(2);  // tracks 0 and 1 for staff 2, 2 for staff 1; the conductor 3
    nameInstrument(1, 1, "Flute");
    nameInstrument(2, 1, "Piano");
    midievent('k', -2, 0);
    midievent('m', 3, 4);
    midievent('t', 96, 0);
    int firstBar = 0;
    for (int bar = 1; bar <= 3; ++bar) {
        for (int t = 0; t <= 2; ++t) {
            // Track 1 rests through the whole of bar 2: 48 sixty-fourths, as long as the notes 16
            // + 8 + 24 of the other tracks.
            if (t == 1 && bar == 2) {
                addmidi(t, 0, 0, 0, 48.0f, true, false);
                continue;
            }
            comslm.ltiebeg(t) = bar == 1 ? 30 : 0;
            if (bar == 2) comslm.ltieend(t) = 30;
            // A chord note is handed over before its main note, with the flag up and the count
            // already at 1. The flag must be down again for the main note, whose duration then
            // holds for the chord.
            commidi.iscrdcol = true;
            commidi.ncrdmid = 1;
            addmidi(t, 34 + t, 1, -2, 1.0f, false, false);
            commidi.iscrdcol = false;
            addmidi(t, 30, 2, -2, 16.0f, false, false);
            addmidi(t, 31, 0, -2, 8.0f, false, false);
            addmidi(t, 33, 0, -2, 24.0f, false, false);
        }
        // A sixty-fourth is 15 ticks, so a bar of 48 takes 720. The clock has to move by the same
        // amount as the notes, or the 6/8 meter after bar 2 would not fall on the bar line.
        comevent.miditick += 720;
        // Byte count of track 0 after one bar, used below as the end of the replayed segment.
        if (bar == 1) firstBar = commidi.imidi(0);
        if (bar == 2) midievent('m', 6, 8);
    }
    // Track 0's first bar played again at the end, as a macro play would.
    commmac.nsegmid = 3;
    // Segments name bytes from 1 with an inclusive end. Segment 1 is the whole track, segment 2
    // replays bar 1 on track 0 and is the empty range 1 to 0 on the others, and segment 3 starts
    // one past the last byte, so it adds nothing.
    for (int t = 0; t <= 3; ++t) {
        commmac.msegend(t, 1) = commidi.imidi(t);
        commmac.msegbeg(t, 2) = 1;
        commmac.msegend(t, 2) = t == 0 ? firstBar : 0;
        commmac.msegbeg(t, 3) = commidi.imidi(t) + 1;
    }
    const fs::path file = writeFile(h, "piece.mid", writemidi("piece", 5));
    checkWithReaders(h, file, 4);
}

TEST_F(MidiFileReaders, TakeAFullTrackAndAConductorPast65535Bytes) {
    test::midiTracks(1);
    nameInstrument(1, 1, "");
    // The loop ends only when an event no longer fits and the track is marked full. The key
    // changes put on the conductor meanwhile fill part of its buffer, and meters fill the rest.
    while (!commidi.isfullmid(0)) {
        addmidi(0, 29, 0, 0, 16.0f, false, false);
        comevent.miditick += 240;
        midievent('k', 1, 0);
    }
    while (!commidi.isfullmid(1)) midievent('m', 4, 4);
    // A quarter's note-off takes 5 bytes and its note-on 4, so a track with 5 bytes left would
    // still have taken the event.
    EXPECT_GT(commidi.imidi(0), kMidiTrackBytes - 5);
    commmac.nsegmid = 5;
    // The stored bytes are played four times without being copied in the buffer: each of the four
    // segments covers 1 to the current end. Segment 5 begins past that end and is empty.
    for (int s = 1; s <= 4; ++s) {
        commmac.msegbeg(0, s) = 1;
        commmac.msegend(0, s) = commidi.imidi(0);
        commmac.msegbeg(1, s) = 1;
        commmac.msegend(1, s) = commidi.imidi(1);
    }
    commmac.msegbeg(0, 5) = commidi.imidi(0) + 1;
    commmac.msegbeg(1, 5) = commidi.imidi(1) + 1;
    const std::string bytes = writemidi("full", 4);
    // Four plays of more than 24000 bytes on two tracks exceed 192000 in all. Each chunk is then
    // above 65535 bytes, so its length needs more than two bytes.
    EXPECT_GT(bytes.size(), 4u * 2 * 24000);
    checkWithReaders(h, writeFile(h, "full.mid", bytes), 2);
}

}  // namespace
}  // namespace zvk
