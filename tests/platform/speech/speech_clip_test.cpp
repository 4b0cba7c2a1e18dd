#include "platform/speech/speech_clip.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kr {
namespace {

TEST(speech_stream, plays_a_growing_clip_at_the_output_rate_and_ends_after_its_last_piece) {
    auto clip = std::make_shared<speech_clip>(22050);
    speech_stream stream(clip, 44100);
    std::vector<float> out(2 * 1000);

    EXPECT_EQ(stream.pull(out.data(), 1000), 0u) << "nothing synthesised yet: silence, waiting";
    EXPECT_FALSE(stream.ended());

    {
        const std::lock_guard lock(clip->mutex);
        clip->samples.assign(400, 16384);
    }
    const std::size_t first = stream.pull(out.data(), 1000);
    EXPECT_NEAR(static_cast<double>(first), 800.0, 2.0) << "each source sample lasts two output frames";
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FLOAT_EQ(out[1], 0.5f) << "both channels alike";
    EXPECT_FALSE(stream.ended()) << "more may come while the synthesis runs";

    {
        const std::lock_guard lock(clip->mutex);
        clip->samples.insert(clip->samples.end(), 100, -16384);
        clip->done = true;
    }
    const std::size_t rest = stream.pull(out.data(), 1000);
    EXPECT_NEAR(static_cast<double>(first + rest), 1000.0, 3.0);
    EXPECT_TRUE(stream.ended());
    EXPECT_EQ(stream.frames_played(), first + rest);
}

TEST(speech_stream, counts_as_heard_only_the_frames_above_the_quiet_between_words) {
    auto clip = std::make_shared<speech_clip>(44100);
    {
        const std::lock_guard lock(clip->mutex);
        clip->samples.assign(300, 40);
        clip->samples.insert(clip->samples.end(), 200, -3000);
        clip->samples.insert(clip->samples.end(), 300, 0);
        clip->done = true;
    }
    speech_stream stream(clip, 44100);
    std::vector<float> out(2 * 1000);
    stream.pull(out.data(), 1000);
    EXPECT_TRUE(stream.ended());
    EXPECT_NEAR(static_cast<double>(stream.frames_played()), 800.0, 1.0);
    EXPECT_NEAR(static_cast<double>(stream.frames_heard()), 200.0, 1.0);
}

} // namespace
} // namespace kr
