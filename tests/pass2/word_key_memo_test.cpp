// Results remembered by a sequence of words: the key's room and the memo's look-up.
#include "pass2/word_key_memo.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace zvk {
namespace {

using Key = WordKey<4>;
using Memo = WordKeyMemo<int, 4, 4, 2>;

// Lists of up to four words fit; a fifth makes add return false and fails the test.
Key keyOf(const std::vector<std::uint32_t>& words) {
    Key key;
    for (const std::uint32_t w : words) EXPECT_TRUE(key.add(w));
    return key;
}

TEST(WordKeyMemo, AKeyHoldsAtMostItsWords) {
    Key key = keyOf({1, 2, 3, 4});
    EXPECT_FALSE(key.add(5));
    EXPECT_EQ(key.nwords, 4);
    key.clear();
    EXPECT_EQ(key.nwords, 0);
    EXPECT_TRUE(key.add(5));
    EXPECT_TRUE(key.sameAs(keyOf({5})));
}

TEST(WordKeyMemo, FindsAKeyOnlyWhenEveryWordAgrees) {
    Memo memo;
    const Key key = keyOf({7, 0, 3});
    EXPECT_EQ(memo.find(key), nullptr);
    memo.keep(key) = 42;
    ASSERT_NE(memo.find(key), nullptr);
    EXPECT_EQ(*memo.find(key), 42);
    // A prefix, an extra trailing zero, one changed word, the same words reordered and an empty
    // key: the word count must agree as well as the words and their order.
    const std::vector<Key> others{keyOf({7, 0}), keyOf({7, 0, 3, 0}), keyOf({7, 1, 3}), keyOf({3, 0, 7}), keyOf({})};
    for (std::size_t i = 0; i < others.size(); ++i) EXPECT_EQ(memo.find(others[i]), nullptr) << "key " << i;
}

TEST(WordKeyMemo, NeverGivesTheValueOfAnotherKey) {
    Memo memo;
    std::vector<Key> keys;
    // The two words of a key add up to 64, and {24, 40} and {40, 24} are both present, so neither
    // the sum nor the set of words tells the keys apart.
    for (std::uint32_t w = 1; w <= 40; ++w) keys.push_back(keyOf({w, 64 - w}));
    for (std::size_t i = 0; i < keys.size(); ++i) memo.keep(keys[i]) = static_cast<int>(i);
    int found = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const int* kept = memo.find(keys[i]);
        // A missing key is no failure: 40 keys compete for eight slots, so at least 32 are gone.
        if (kept == nullptr) continue;
        ++found;
        EXPECT_EQ(*kept, static_cast<int>(i));
    }
    // Eight slots in all: the memo keeps only the latest keys of each set.
    EXPECT_GT(found, 0);
    EXPECT_LE(found, 8);
    EXPECT_NE(memo.find(keys.back()), nullptr);
}

}  // namespace
}  // namespace zvk
