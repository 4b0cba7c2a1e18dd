#include "platform/render/lru_cache.h"

#include <gtest/gtest.h>

namespace kr {
namespace {

TEST(LruCache, ForgetsWhatWasUsedLeastRecentlyButNotWhatThisFrameUses) {
    lru_cache<int> cache(10);
    cache.insert("a", 1, 4, 1);
    cache.insert("b", 2, 4, 1);
    ASSERT_NE(cache.find("a", 2), nullptr);
    // Over budget: "b" was used least recently.
    cache.insert("c", 3, 4, 2);
    EXPECT_EQ(cache.find("b", 2), nullptr);
    EXPECT_EQ(*cache.find("a", 2), 1);
    EXPECT_EQ(cache.cost(), 8u);
    // Everything else was used in frame 2, so frame 2 goes over the budget instead.
    cache.insert("d", 4, 4, 2);
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache.cost(), 12u);
    // The next frame brings the cache back within budget.
    cache.insert("e", 5, 2, 3);
    EXPECT_LE(cache.cost(), 10u);
    EXPECT_NE(cache.find("e", 3), nullptr);
    // Inserting a key again replaces it.
    cache.insert("e", 6, 1, 3);
    EXPECT_EQ(*cache.find("e", 3), 6);
}

TEST(LruCache, ASmallerBudgetForgetsAtOnceAllButWhatThisFrameUses) {
    lru_cache<int> cache(100);
    for (const char* key : {"a", "b", "c", "d"}) {
        cache.insert(key, 0, 10, 1);
    }
    ASSERT_NE(cache.find("a", 2), nullptr);
    ASSERT_NE(cache.find("b", 2), nullptr);
    cache.set_budget(5, 2);
    EXPECT_EQ(cache.cost(), 20u);
    EXPECT_EQ(cache.find("c", 2), nullptr);
    EXPECT_EQ(cache.find("d", 2), nullptr);
    // The budget holds for what comes later.
    cache.insert("e", 0, 10, 3);
    EXPECT_EQ(cache.size(), 1u);
}

TEST(LruCache, KeepingOnlyAFramesEntriesForgetsTheRestAndKeepsTheBudget) {
    lru_cache<int> cache(100);
    for (const char* key : {"a", "b", "c"}) {
        cache.insert(key, 0, 10, 1);
    }
    ASSERT_NE(cache.find("b", 2), nullptr);
    cache.keep_only(2);
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.cost(), 10u);
    EXPECT_NE(cache.find("b", 2), nullptr);
    // A frame that used nothing keeps nothing; the budget is what it was.
    cache.keep_only(3);
    EXPECT_EQ(cache.size(), 0u);
    for (const char* key : {"d", "e", "f"}) {
        cache.insert(key, 0, 10, 4);
    }
    EXPECT_EQ(cache.cost(), 30u);
}

} // namespace
} // namespace kr
