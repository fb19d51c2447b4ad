// Bars remembered by their notes: the key, and the memo's look-up.
#include "common/bar_notes_memo.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zvk {
namespace {

// Builds bar keys and checks which of them a memo answers. A key is filled in a fixed order: start
// with the bar's length and the tolerance bits, then for each voice its note count followed by
// that many words. The memo stores a Value under a finished key through keep, and find returns a
// pointer to it or null. The tests share no state, as each makes its own keys.
constexpr std::uint32_t kTolBits = 0x3a83126fU;  // 0.001f
constexpr int kNotes = 48;

using Key = BarNotesKey<int, kNotes>;
struct Value {
    int n = 0;
};
using Memo = BarNotesMemo<Key, Value>;

// Voices are numbered upwards from firstVoice, so passing 2 puts the same notes under voices 2 and
// 3. A refused voice fails the test but its words are still added, so pass no more than kNotes
// words in total.
Key keyOf(int lenbar, const std::vector<std::vector<int>>& voices, std::uint32_t tol = kTolBits, int firstVoice = 1) {
    Key key;
    key.start(lenbar, tol);
    for (std::size_t v = 0; v < voices.size(); ++v) {
        EXPECT_TRUE(key.addVoice(firstVoice + static_cast<int>(v), static_cast<int>(voices[v].size())));
        for (const int w : voices[v]) key.addWord(w);
    }
    return key;
}

TEST(BarNotesMemo, FindsABarOnlyWhenEveryPartAgrees) {
    Memo memo;
    const Key key = keyOf(32, {{16, 16}, {8, 24}});
    EXPECT_EQ(memo.find(key), nullptr);
    // keep hands back the stored Value by reference, so the 4 written here is what find must show.
    memo.keep(key).n = 4;
    ASSERT_NE(memo.find(key), nullptr);
    EXPECT_EQ(memo.find(key)->n, 4);

    // These keys depart from the kept one in length, tolerance bits, voice numbers, a single word,
    // note counts or number of voices. A comparison that left out one of these parts would return
    // the 4 for a wrong bar.
    const std::vector<Key> others{
        keyOf(64, {{16, 16}, {8, 24}}),
        keyOf(32, {{16, 16}, {8, 24}}, kTolBits + 1),
        keyOf(32, {{16, 16}, {8, 24}}, kTolBits, 2),
        keyOf(32, {{16, 16}, {8, 16}}),
        keyOf(32, {{16, 16}, {8, 8, 16}}),  // the same words, split otherwise
        keyOf(32, {{16, 16}}),
        keyOf(32, {{16, 16}, {8, 24}, {32}}),
        keyOf(32, {{16, 16}, {8, 24}, {}}),  // one more voice, without notes
    };
    for (std::size_t i = 0; i < others.size(); ++i) EXPECT_EQ(memo.find(others[i]), nullptr) << "bar " << i;
}

TEST(BarNotesMemo, TakesVoicesWithoutNotesButNoMoreNotesThanItHolds) {
    Key key;
    key.start(64, kTolBits);
    EXPECT_TRUE(key.addVoice(1, 0));
    EXPECT_FALSE(key.addVoice(2, -1));
    EXPECT_TRUE(key.addVoice(2, kNotes - 1));
    for (int n = 1; n < kNotes; ++n) key.addWord(4);
    // 47 of the 48 notes are taken, so two more would make 49. The refusal must leave the key as
    // it was, because voice 3 is then accepted with one note, which fills it exactly.
    EXPECT_FALSE(key.addVoice(3, 2));
    EXPECT_TRUE(key.addVoice(3, 1));
    key.addWord(4);
    EXPECT_FALSE(key.addVoice(4, 1));
}

TEST(BarNotesMemo, WordsAddedInOneRunMakeTheKeyAddedOneByOne) {
    const std::vector<int> first{16, 8, 8, 32};
    const std::vector<int> second{24, 40};
    Key key;
    key.start(64, kTolBits);
    ASSERT_TRUE(key.addVoice(1, 4));
    EXPECT_TRUE(key.addPositiveWords(first.data(), 4));
    ASSERT_TRUE(key.addVoice(2, 2));
    EXPECT_TRUE(key.addPositiveWords(second.data(), 2));
    const Key oneByOne = keyOf(64, {first, second});
    EXPECT_EQ(key.hash, oneByOne.hash);
    EXPECT_EQ(key.nwords, 6);
    EXPECT_TRUE(key.sameAs(oneByOne));
    // Just the last word differs, 41 for 40, so the comparison has to reach the end of the run.
    EXPECT_FALSE(key.sameAs(keyOf(64, {first, {24, 41}})));

    // A word that is not above zero leaves the key unfinished.
    const std::vector<int> withZero{16, 0, 48};
    Key refused;
    refused.start(64, kTolBits);
    ASSERT_TRUE(refused.addVoice(1, 3));
    EXPECT_FALSE(refused.addPositiveWords(withZero.data(), 3));
}

TEST(BarNotesMemo, NeverGivesTheValueOfAnotherBar) {
    Memo memo;
    std::vector<Key> keys;
    for (int len = 1; len <= 60; ++len) keys.push_back(keyOf(64, {{len, 64 - len}}));
    for (std::size_t i = 0; i < keys.size(); ++i) memo.keep(keys[i]).n = static_cast<int>(i);
    int found = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Value* v = memo.find(keys[i]);
        // Null is allowed here: a bar kept later may have pushed this one out. What may not happen
        // is a hit that carries another bar's index.
        if (v == nullptr) continue;
        ++found;
        EXPECT_EQ(v->n, static_cast<int>(i));
    }
    EXPECT_GT(found, 0);
    // The last bar kept is always found.
    ASSERT_NE(memo.find(keys.back()), nullptr);
    EXPECT_EQ(memo.find(keys.back())->n, 59);
}

}  // namespace
}  // namespace zvk
