// Conductor events: tempo, time and key signatures, their delta times, and the meter helpers.
#include <gtest/gtest.h>

#include <ostream>

#include "common/records/midi_store.hpp"
#include "midi/conductor_events.hpp"
#include "midi_bytes.hpp"
#include "support/harness.hpp"

namespace zvk {
namespace {

using test::Bytes;

// One midievent call and the bytes it must store, from the meta type on; the test itself puts the
// zero delta and 0xFF in front.
struct EventCase {
    char kind;
    int value1;
    int value2;
    Bytes bytes;  // after the delta
};

std::ostream& operator<<(std::ostream& out, const EventCase& c) {
    return out << c.kind << ' ' << c.value1 << ' ' << c.value2;
}

class ConductorEvent : public ::testing::TestWithParam<EventCase> {};

// Two staves take tracks 0 and 1, so the conductor's is the next one, 2. Channel 0 must stay
// empty.
TEST_P(ConductorEvent, IsAMetaEventOnTheConductorTrack) {
    const EventCase& c = GetParam();
    test::Harness h;
    test::midiTracks(2);
    midievent(c.kind, c.value1, c.value2);
    Bytes expected{0x00, 0xFF};
    expected.insert(expected.end(), c.bytes.begin(), c.bytes.end());
    EXPECT_EQ(test::trackBytes(2), expected);
    EXPECT_EQ(commidi.imidi(0), 0);
    EXPECT_EQ(h.console(), "");
}

// The data are 60,000,000 / tempo, microseconds per quarter note, high byte first: 96 gives
// 625,000 = 0x098968. For 11 the quotient is 5,454,545.45; floats of that size are half a unit
// apart, so it becomes 5,454,545.5 and then 5,454,546.
INSTANTIATE_TEST_SUITE_P(
    Tempo, ConductorEvent,
    ::testing::Values(EventCase{'t', 96, 0, {0x51, 0x03, 0x09, 0x89, 0x68}},   // 625,000
                      EventCase{'t', 120, 0, {0x51, 0x03, 0x07, 0xA1, 0x20}},  // 500,000
                      EventCase{'t', 4, 0, {0x51, 0x03, 0xE4, 0xE1, 0xC0}},    // 15,000,000
                      // The quotient in single precision lands on a half and rounds up:
                      // 5,454,546 (not 5,454,545), 1,132,076, 216,607.
                      EventCase{'t', 11, 0, {0x51, 0x03, 0x53, 0x3A, 0xD2}},
                      EventCase{'t', 53, 0, {0x51, 0x03, 0x11, 0x46, 0x2C}},
                      EventCase{'t', 277, 0, {0x51, 0x03, 0x03, 0x4E, 0x1F}}));

// The second data byte is the denominator's power of two: 8 is stored as 3, 16 as 4. It cannot go
// below 0, the whole note, so a bar of breves doubles its numerator instead.
INSTANTIATE_TEST_SUITE_P(
    Meter, ConductorEvent,
    ::testing::Values(EventCase{'m', 6, 8, {0x58, 0x04, 0x06, 0x03, 0x18, 0x08}},
                      EventCase{'m', 3, 2, {0x58, 0x04, 0x03, 0x01, 0x18, 0x08}},
                      EventCase{'m', 4, 4, {0x58, 0x04, 0x04, 0x02, 0x18, 0x08}},
                      EventCase{'m', 5, 16, {0x58, 0x04, 0x05, 0x04, 0x18, 0x08}},  // typed 16
                      EventCase{'m', 5, 1, {0x58, 0x04, 0x05, 0x04, 0x18, 0x08}},   // code 1: sixteenths
                      EventCase{'m', 2, 0, {0x58, 0x04, 0x02, 0x00, 0x18, 0x08}},   // code 0: whole notes
                      EventCase{'m', 7, 3, {0x58, 0x04, 0x07, 0x05, 0x18, 0x08}},   // code 3: 32nds
                      EventCase{'m', 9, 6, {0x58, 0x04, 0x09, 0x06, 0x18, 0x08}},   // code 6: 64ths
                      EventCase{'m', 3, 9, {0x58, 0x04, 0x06, 0x00, 0x18, 0x08}},   // 3 breves: 6/1
                      EventCase{'m', 3, 32, {0x58, 0x04, 0x03, 0x05, 0x18, 0x08}},  // a pickup's 32nds
                      EventCase{'m', 1, -2, {0x58, 0x04, 0x01, 0x00, 0x18, 0x08}}));

// Flats are negative counts in two's complement, so -2 is stored as 0xFE.
INSTANTIATE_TEST_SUITE_P(Key, ConductorEvent,
                         ::testing::Values(EventCase{'k', -2, 0, {0x59, 0x02, 0xFE, 0x00}},
                                           EventCase{'k', 4, 0, {0x59, 0x02, 0x04, 0x00}},
                                           EventCase{'k', -3, 0, {0x59, 0x02, 0xFD, 0x00}},
                                           EventCase{'k', 0, 0, {0x59, 0x02, 0x00, 0x00}}));

// Deltas are variable-length, seven bits a byte: 960 = 7 * 128 + 64 is 0x87 0x40, and 16384 = 128
// * 128 needs three bytes. Events at the same tick have delta 0, and mticklast follows the last
// one written.
TEST(ConductorEvents, CarryTheTimeSinceTheLastConductorEvent) {
    test::Harness h;
    test::midiTracks(1);
    midievent('k', 1, 0);
    midievent('m', 3, 4);
    comevent.miditick = 960;
    midievent('m', 2, 4);
    comevent.miditick = 960 + 16384;
    midievent('t', 120, 0);
    EXPECT_EQ(test::trackBytes(1), test::events({{0x00, 0xFF, 0x59, 0x02, 0x01, 0x00},
                                                 {0x00, 0xFF, 0x58, 0x04, 0x03, 0x02, 0x18, 0x08},
                                                 {0x87, 0x40, 0xFF, 0x58, 0x04, 0x02, 0x02, 0x18, 0x08},
                                                 {0x81, 0x80, 0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20}}));
    EXPECT_EQ(comevent.mticklast, 960 + 16384);
}

// The kind must be refused before the delta is stored, or the track would keep a stray byte.
TEST(ConductorEvents, AnUnknownKindEndsTheRunAndStoresNothing) {
    test::Harness h;
    test::midiTracks(1);
    EXPECT_EQ(test::stopStatus([] { midievent('x', 1, 1); }), 1);
    EXPECT_EQ(h.console(), " Program flameout in midievent\n");
    EXPECT_EQ(commidi.imidi(1), 0);
}

// The delta would be 240 - 480 = -240, which a variable-length number cannot hold.
TEST(ConductorEvents, AClockThatRanBackwardsEndsTheRun) {
    test::Harness h;
    test::midiTracks(1);
    comevent.mticklast = 480;
    comevent.miditick = 240;
    EXPECT_EQ(test::stopStatus([] { midievent('k', 0, 0); }), 1);
    EXPECT_EQ(h.console(), " Problem in function isetvarlen\n");
    EXPECT_EQ(commidi.imidi(1), 0);
}

struct BarCase {
    int lenbar;
    int metden;
    int numerator;
};

// The numerator is lenbar, in 64ths of a whole note, times the real denominator over 64: code 1
// means 16, so 20 * 16 / 64 = 5. A fraction is dropped: 56 in 4 is 3.5 and gives 3.
TEST(MeterHelpers, ABarsNumeratorUsesTheRealDenominator) {
    const BarCase cases[] = {{48, 4, 3},  {24, 8, 3},   {96, 2, 3},   {20, 1, 5},  {20, 16, 5},
                             {128, 0, 2}, {384, 9, 3},  {14, 3, 7},    {5, 6, 5},   {56, 4, 3}};
    for (const BarCase& c : cases) {
        EXPECT_EQ(midiBarNumerator(c.lenbar, c.metden), c.numerator) << c.lenbar << " in " << c.metden;
    }
}

// One doubling turns 4 into 8, stored as exponent 3.
TEST(MeterHelpers, APickupsDenominatorIsTheBeatHalved) {
    // 1.5 beats in 4/4 give 3/8.
    test::Harness h;
    test::midiTracks(1);
    midievent('m', 3, midiPickupDenominator(1, 4));
    EXPECT_EQ(test::trackBytes(1), (Bytes{0x00, 0xFF, 0x58, 0x04, 0x03, 0x03, 0x18, 0x08}));

    struct Case {
        int doublings, metden, den;
    };
    // Without a doubling the code comes back as it is, even 0 or 9. Otherwise it is doubled as a
    // real note value: 9, the breve, goes to whole, half and quarter in three steps, giving 4, and
    // code 1 counts as 16, giving 64 after two.
    const Case cases[] = {{0, 4, 4}, {2, 8, 32}, {0, 0, 0}, {1, 0, 2}, {0, 9, 9},
                          {1, 9, 0}, {3, 9, 4},  {2, 1, 64}, {1, 16, 32}};
    for (const Case& c : cases) {
        EXPECT_EQ(midiPickupDenominator(c.doublings, c.metden), c.den) << c.doublings << " of " << c.metden;
    }
}

}  // namespace
}  // namespace zvk
