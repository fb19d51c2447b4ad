// The Standard MIDI File writer: header chunk, conductor track and note tracks from the track buffers.
#include "midi/midi_file.hpp"

#include <algorithm>
#include <cstdint>

#include "common/capacities.hpp"
#include "common/console.hpp"
#include "common/format.hpp"
#include "common/records/midi_store.hpp"
#include "common/records/score_layout.hpp"
#include "common/stop.hpp"
#include "common/table.hpp"
#include "midi/track_store.hpp"
#include "midi/variable_length.hpp"

namespace zvk {

namespace {

constexpr int kTicksPerQuarter = 240;
constexpr int kCountsPerLine = 10;

[[noreturn]] void screwup() {
    consoleLine("Screwup!");
    stop1();
}

// Header instrument of each staff: instrument k takes the next nstinst(k)
// staves from staff 1; the counts must reach nstaves exactly.
void mapStavesToInstruments(int nstaves, Table<int, 1, kMaxStaves, "minstaff">& instrument) {
    int count = 0;
    for (int k = 1; k <= kMaxStaves && count < nstaves; ++k) {
        const int n = std::max(0, comnvi.nstinst(k));
        if (count + n > nstaves) screwup();
        for (int j = 1; j <= n; ++j) instrument(++count) = k;
    }
    if (count != nstaves) screwup();
}

// Staff of each note track, walking the staves as the tracks were numbered:
// from the top staff down, a staff's second line before its first.
void walkTracks(int nstaves, Table<int, 0, kLastTrack, "mstaftrk">& staff) {
    if (commidi.nchanmid < 0 || commidi.nchanmid > kLastTrack) screwup();
    int iv = nstaves;
    int line = iv >= 1 && commidi.istwoline(iv) ? 2 : 1;
    for (int t = 0; t < commidi.nchanmid; ++t) {
        if (iv < 1 || commidi.ichanline(iv, line) != t) screwup();
        staff(t) = iv;
        if (line == 2) {
            line = 1;
        } else {
            --iv;
            line = iv >= 1 && commidi.istwoline(iv) ? 2 : 1;
        }
    }
    if (iv >= 1) screwup();
}

void putByte(std::string& out, int byte) { out.push_back(static_cast<char>(byte & 0xFF)); }

void putWord32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) putByte(out, static_cast<int>((value >> shift) & 0xFFu));
}

void putVarlen(std::string& out, int value) {
    int nbytes = 0;
    const std::uint32_t coded = isetvarlen(value, nbytes);
    for (int k = nbytes; k >= 1; --k) putByte(out, static_cast<int>((coded >> (8 * (k - 1))) & 0xFFu));
}

// A meta event at delta 0 carrying a text.
void putTextEvent(std::string& out, int kind, const std::string& text) {
    putByte(out, 0x00);
    putByte(out, 0xFF);
    putByte(out, kind);
    putVarlen(out, static_cast<int>(text.size()));
    out += text;
}

// The track's output bytes: its segments in order, a replayed macro's
// range again where it was played.
void putSegments(std::string& out, int t) {
    for (int s = 1; s <= commmac.nsegmid; ++s) {
        const int first = std::max(1, commmac.msegbeg(t, s));
        const int last = std::min(commidi.imidi(t), s < commmac.nsegmid ? commmac.msegend(t, s) : commidi.imidi(t));
        for (int i = first; i <= last; ++i) putByte(out, commidi.mtrkbyte(t, i));
    }
}

void putChunk(std::string& out, const std::string& body) {
    out += "MTrk";
    putWord32(out, static_cast<std::uint32_t>(body.size()));
    out += body;
}

void putEndOfTrack(std::string& body) {
    putByte(body, 0x00);
    putByte(body, 0xFF);
    putByte(body, 0x2F);
    putByte(body, 0x00);
}

// " Bytes used:" and the byte counts of every track, the conductor last,
// ten to a line; further lines hold only the counts.
void reportBytesUsed() {
    std::string line = "  Bytes used:";  // a blank, then the text right-aligned in 12 columns
    int onLine = 0;
    for (int t = 0; t <= commidi.nchanmid; ++t) {
        if (onLine == kCountsPerLine) {
            consoleWrite(line + "\n");
            logLine(line);
            line.clear();
            onLine = 0;
        }
        line += fmtInt(commidi.imidi(t), 6);
        ++onLine;
    }
    consoleWrite(line + "\n");
    logLine(line);
}

}  // namespace

std::string writemidi(const std::string& jobnameq, int lenjob) {
    const int nstaves = commidi.nstafmid;
    Table<int, 1, kMaxStaves, "minstaff"> instrument;
    Table<int, 0, kLastTrack, "mstaftrk"> staff;
    mapStavesToInstruments(nstaves, instrument);
    walkTracks(nstaves, staff);

    std::string out = "MThd";
    putWord32(out, 6);
    putByte(out, 0x00);
    putByte(out, 0x01);  // format 1
    putByte(out, 0x00);
    putByte(out, commidi.nchanmid + 1);
    putByte(out, kTicksPerQuarter >> 8);
    putByte(out, kTicksPerQuarter & 0xFF);

    std::string body;
    const int jobLength = std::clamp(lenjob, 0, static_cast<int>(jobnameq.size()));
    putTextEvent(body, 0x01, jobnameq.substr(0, static_cast<std::size_t>(jobLength)) + ".mid, produced by ZVK " +
                                 comver.versionq);
    putSegments(body, commidi.nchanmid);
    putEndOfTrack(body);
    putChunk(out, body);

    for (int t = 0; t < commidi.nchanmid; ++t) {
        const int iv = staff(t);
        const int k = instrument(iv);
        const int channel = icmm(t);
        const int program = dataByte(commidi.mprogstaff(iv));
        body.clear();
        putByte(body, 0x00);
        putByte(body, 0xC0 + channel);
        putByte(body, program);
        putByte(body, 0x00);
        putByte(body, 0xB0 + channel);
        putByte(body, 0x0A);
        putByte(body, dataByte(commvel.mpanchan(t)));
        const int namelen = std::clamp(comtop.lennam(k), 0, static_cast<int>(comtop.instnamq(k).size()));
        if (namelen > 0) putTextEvent(body, 0x03, comtop.instnamq(k).substr(0, static_cast<std::size_t>(namelen)));
        printl("MIDI instrument " + fmtInt(t, 2) + " is " + fmtInt(commidi.mprogstaff(iv), 3));
        putSegments(body, t);
        putEndOfTrack(body);
        putChunk(out, body);
    }
    reportBytesUsed();
    return out;
}

}  // namespace zvk
