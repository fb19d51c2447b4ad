// Bar lists remembered by the bar's notes: the memo's look-up, and bars laid out again from it.
#include "pass2/bar_list_memo.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zvk {
namespace {

// Tests the memo that finds a bar's stored layout by a key built from its length, tolerance bits,
// voice numbers and note words. Keys are built by start, then addVoice with a note count, then one
// addWord per note. The tests tag layouts through nlist, so a look-up shows which bar it returned.
constexpr std::uint32_t kTolBits = 0x3a83126fU;  // 0.001f

// Numbers the voices consecutively from firstVoice, so the same notes under other voice numbers
// give a different key.
BarListKey keyOf(int lenbar, const std::vector<std::vector<std::uint32_t>>& voices, std::uint32_t tol = kTolBits,
                 int firstVoice = 1) {
    BarListKey key;
    key.start(lenbar, tol);
    for (std::size_t v = 0; v < voices.size(); ++v) {
        EXPECT_TRUE(key.addVoice(firstVoice + static_cast<int>(v), static_cast<int>(voices[v].size())));
        for (const std::uint32_t w : voices[v]) key.addWord(w);
    }
    return key;
}

TEST(BarListMemo, FindsABarOnlyWhenEveryPartAgrees) {
    BarListMemo memo;
    const BarListKey key = keyOf(32, {{64, 64}, {32, 96}});
    EXPECT_EQ(memo.find(key), nullptr);
    memo.keep(key).nlist = 4;
    ASSERT_NE(memo.find(key), nullptr);
    EXPECT_EQ(memo.find(key)->nlist, 4);

    // Each key departs from the kept one in length, tolerance, voice numbering or notes; the last
    // adds only an empty voice, which must still count.
    const std::vector<BarListKey> others{
        keyOf(64, {{64, 64}, {32, 96}}),
        keyOf(32, {{64, 64}, {32, 96}}, kTolBits + 1),
        keyOf(32, {{64, 64}, {32, 96}}, kTolBits, 2),
        keyOf(32, {{64, 64}, {32, 98}}),  // a mark on the last note
        keyOf(32, {{64, 64}, {32, 32, 64}}),
        keyOf(32, {{64, 64}}),
        keyOf(32, {{64, 64}, {32, 96}, {}}),
    };
    for (std::size_t i = 0; i < others.size(); ++i) EXPECT_EQ(memo.find(others[i]), nullptr) << "bar " << i;
}

TEST(BarListMemo, TakesVoicesWithoutNotesButNoMoreNotesThanItHolds) {
    BarListKey key;
    key.start(64, kTolBits);
    EXPECT_TRUE(key.addVoice(1, 0));
    EXPECT_FALSE(key.addVoice(2, -1));
    EXPECT_TRUE(key.addVoice(2, kListMemoNotes - 1));
    for (int n = 1; n < kListMemoNotes; ++n) key.addWord(4);
    // One place is left after kListMemoNotes - 1 words, so two notes are refused; the refusal must
    // leave the key able to take voice 3 with one.
    EXPECT_FALSE(key.addVoice(3, 2));
    EXPECT_TRUE(key.addVoice(3, 1));
    key.addWord(4);
    EXPECT_FALSE(key.addVoice(4, 1));
}

TEST(BarListMemo, NeverGivesTheLayoutOfAnotherBar) {
    BarListMemo memo;
    std::vector<BarListKey> keys;
    // Two words per bar, always summing to 256: len 1 gives 4 and 252.
    for (std::uint32_t len = 1; len <= 60; ++len) keys.push_back(keyOf(64, {{len * 4, (64 - len) * 4}}));
    for (std::size_t i = 0; i < keys.size(); ++i) memo.keep(keys[i]).nlist = static_cast<int>(i);
    int found = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const BarListLayout* kept = memo.find(keys[i]);
        // A miss is allowed, since a later keep may displace an earlier bar; a wrong layout is
        // not.
        if (kept == nullptr) continue;
        ++found;
        EXPECT_EQ(kept->nlist, static_cast<int>(i));
    }
    EXPECT_GT(found, 0);
    // The last bar kept is always found.
    EXPECT_NE(memo.find(keys.back()), nullptr);
}

}  // namespace
}  // namespace zvk
