#include "platform/media/sound_feed.h"

#include <gtest/gtest.h>

#include <vector>

namespace kr::testing {
namespace {

constexpr int rate = 1000;

// A block of `frames` stereo frames whose left and right samples both carry `value`.
sound_block block(double start, std::size_t frames, float value) {
    return {start, std::vector<float>(frames * 2, value)};
}

std::vector<float> pull(sound_feed& feed, std::size_t frames, std::size_t* carried = nullptr) {
    std::vector<float> out(frames * 2, -9.0f);
    const std::size_t n = feed.pull(out.data(), frames);
    if (carried != nullptr) {
        *carried = n;
    }
    return out;
}

TEST(sound_feed, gaps_become_silence_and_overlaps_are_cut) {
    sound_feed feed(rate, 2.0);
    feed.restart(1, 0.0);
    feed.set_running(true);
    feed.push(1, block(0.0, 10, 0.5f));
    // 10 frames of silence stand for the gap from 0.010 s to 0.020 s.
    feed.push(1, block(0.020, 5, 0.25f));
    // Starts 10 frames before the end of what is there: those 10 are cut.
    feed.push(1, block(0.015, 15, 0.75f));
    // A stamp a little off (less than 5 ms) is rounding, not a gap.
    feed.push(1, block(0.033, 2, 1.0f));
    EXPECT_NEAR(feed.buffered_seconds(), 0.032, 1e-9);
    std::size_t carried = 0;
    const std::vector<float> out = pull(feed, 34, &carried);
    EXPECT_EQ(carried, 32u);
    const std::vector<float> expected_left = {0.5f,  0.5f,  0.5f,  0.5f,  0.5f,  0.5f,  0.5f,  0.5f,  0.5f,
                                              0.5f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,  0.0f,
                                              0.0f,  0.0f,  0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.75f, 0.75f,
                                              0.75f, 0.75f, 0.75f, 1.0f,  1.0f,  0.0f,  0.0f};
    for (std::size_t i = 0; i < expected_left.size(); ++i) {
        EXPECT_EQ(out[i * 2], expected_left[i]) << "frame " << i;
        EXPECT_EQ(out[i * 2 + 1], expected_left[i]) << "frame " << i;
    }
}

TEST(sound_feed, sound_of_an_earlier_seek_is_dropped) {
    sound_feed feed(rate, 2.0);
    feed.restart(1, 0.0);
    feed.push(1, block(0.0, 100, 0.5f));
    feed.restart(2, 3.0);
    EXPECT_EQ(feed.buffered_seconds(), 0.0);
    feed.push(1, block(0.1, 100, 0.5f));
    EXPECT_EQ(feed.buffered_seconds(), 0.0);
    feed.push(2, block(3.0, 100, 0.5f));
    EXPECT_NEAR(feed.buffered_seconds(), 0.1, 1e-9);
    EXPECT_EQ(feed.position(sound_feed::clock::now()), 3.0);
}

TEST(sound_feed, a_stopped_feed_pulls_silence_and_its_clock_stands) {
    sound_feed feed(rate, 2.0);
    feed.restart(1, 0.0);
    feed.push(1, block(0.0, 500, 0.5f));
    std::size_t carried = 1;
    const std::vector<float> quiet = pull(feed, 100, &carried);
    EXPECT_EQ(carried, 0u);
    EXPECT_EQ(quiet.front(), 0.0f);
    EXPECT_EQ(feed.position(sound_feed::clock::now()), 0.0);

    feed.set_running(true);
    pull(feed, 100);
    pull(feed, 100);
    // Two pulls of 0.1 s: the listener hears the start of the second pull's predecessor, and the clock moves
    // on by at most one pull between pulls.
    const auto now = sound_feed::clock::now();
    const double heard = feed.position(now);
    EXPECT_GE(heard, 0.0);
    EXPECT_LE(heard, 0.1 + 1e-9);
    feed.set_running(false);
    const double stood = feed.position(now);
    pull(feed, 100);
    EXPECT_EQ(feed.position(sound_feed::clock::now() + std::chrono::seconds(1)), stood);
    EXPECT_NEAR(feed.buffered_seconds(), 0.3, 1e-9);
}

TEST(sound_feed, drains_once_the_track_has_ended_and_everything_is_pulled) {
    sound_feed feed(rate, 2.0);
    feed.restart(4, 0.0);
    feed.set_running(true);
    feed.push(4, block(0.0, 10, 0.5f));
    feed.finish(3);
    pull(feed, 10);
    EXPECT_FALSE(feed.drained());
    feed.finish(4);
    EXPECT_TRUE(feed.drained());
    feed.restart(5, 1.0);
    EXPECT_FALSE(feed.drained());
}

TEST(sound_feed, keeps_no_more_than_its_capacity) {
    sound_feed feed(rate, 0.5);
    feed.restart(1, 0.0);
    feed.push(1, block(0.0, 2000, 0.5f));
    EXPECT_NEAR(feed.buffered_seconds(), 0.5, 1e-9);
}

} // namespace
} // namespace kr::testing
