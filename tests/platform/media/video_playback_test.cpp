#include "platform/media/video_playback.h"

#include "tests/platform/media/media_files.h"
#include "tests/support/eventually.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace kr::testing {
namespace {

constexpr double step = 1.0 / 60.0;

std::unique_ptr<video_playback> open_playback(decode_thread mode, audio_output* audio = nullptr,
                                              int rate = 0) {
    std::string error;
    std::unique_ptr<video_clip> clip = video_clip::open(learning_video(), rate, error);
    EXPECT_NE(clip, nullptr) << error;
    return clip == nullptr ? nullptr : std::make_unique<video_playback>(std::move(clip), mode, audio, 1.0f);
}

void run(video_playback& p, double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / step + 0.5); ++i) {
        p.advance(step);
    }
}

TEST(video_playback, follows_the_callers_clock_frame_by_frame) {
    const auto p = open_playback(decode_thread::caller);
    ASSERT_NE(p, nullptr);
    p->advance(step);
    // Before it plays, the first picture is already there to be seen.
    ASSERT_NE(p->picture(), nullptr);
    EXPECT_EQ(p->picture()->frame, 0);
    EXPECT_FALSE(p->playing());
    run(*p, 1.0);
    EXPECT_EQ(p->current_frame(), 0);

    p->play();
    run(*p, 2.0);
    EXPECT_EQ(p->current_frame(), 50);
    EXPECT_EQ(p->picture()->frame, 50);
    p->pause();
    run(*p, 1.0);
    EXPECT_EQ(p->current_frame(), 50);
    p->play();
    run(*p, 0.4);
    EXPECT_EQ(p->current_frame(), 60);
    EXPECT_EQ(p->dropped_frames(), 0u);
}

TEST(video_playback, a_seek_shows_the_frame_sought_in_its_own_frame) {
    const auto p = open_playback(decode_thread::caller);
    ASSERT_NE(p, nullptr);
    p->play();
    run(*p, 0.5);
    const std::uint64_t serial = p->picture_serial();
    p->seek(1990);
    EXPECT_EQ(p->current_frame(), 1990);
    p->advance(step);
    EXPECT_EQ(p->current_frame(), 1990);
    EXPECT_EQ(p->picture()->frame, 1990);
    EXPECT_NE(p->picture_serial(), serial);
    run(*p, 1.0);
    EXPECT_EQ(p->current_frame(), 2015);
    EXPECT_EQ(p->dropped_frames(), 0u);
}

TEST(video_playback, seeks_are_clamped_to_the_clip) {
    const auto p = open_playback(decode_thread::caller);
    ASSERT_NE(p, nullptr);
    p->seek(-5);
    p->advance(step);
    EXPECT_EQ(p->current_frame(), 0);
    p->seek(static_cast<std::int64_t>(learning_video_frames));
    p->advance(step);
    EXPECT_EQ(p->current_frame(), static_cast<std::int64_t>(learning_video_frames) - 1);
    EXPECT_EQ(p->picture()->frame, static_cast<std::int64_t>(learning_video_frames) - 1);
}

TEST(video_playback, stops_at_the_end_and_plays_again_from_the_start) {
    const auto p = open_playback(decode_thread::caller);
    ASSERT_NE(p, nullptr);
    p->seek(3970);
    p->play();
    run(*p, 0.3);
    EXPECT_TRUE(p->playing());
    run(*p, 0.3);
    EXPECT_FALSE(p->playing());
    EXPECT_EQ(p->current_frame(), 3980);
    p->play();
    EXPECT_EQ(p->current_frame(), 0);
    // The first step shows frame 0; eleven more make 0.183 s.
    run(*p, 0.2);
    EXPECT_TRUE(p->playing());
    EXPECT_EQ(p->current_frame(), 4);
}

TEST(video_playback, a_clock_that_leaps_passes_over_pictures_without_holding_them) {
    const auto p = open_playback(decode_thread::caller);
    ASSERT_NE(p, nullptr);
    p->play();
    p->advance(2.0);
    // Frame 0 is shown as the first picture, frames 1 to 49 are passed over.
    EXPECT_EQ(p->current_frame(), 50);
    EXPECT_EQ(p->dropped_frames(), 49u);
}

// Decoding on its own thread: the pictures come as the thread gets them, on the same clock.
TEST(video_playback, decodes_in_the_background) {
    const auto p = open_playback(decode_thread::background);
    ASSERT_NE(p, nullptr);
    p->seek(1990);
    ASSERT_TRUE(eventually([&] {
        p->advance(0.0);
        return p->picture() != nullptr && p->picture()->frame == 1990;
    }));
    p->play();
    for (int i = 0; i < 25; ++i) {
        // Each step waits until the thread has the picture it needs, so that a slow machine shows no drops.
        p->advance(0.04);
        const std::int64_t wanted = 1991 + i;
        ASSERT_TRUE(eventually([&] {
            p->advance(0.0);
            return p->current_frame() == wanted;
        })) << "frame "
            << wanted;
    }
    EXPECT_EQ(p->dropped_frames(), 0u);
}

// An output that hands its stream to the test, which pulls it as a sound card would.
class pulled_output : public audio_output {
  public:
    voice play(const std::string&, float, bool) override { return 0; }
    bool is_playing(voice v) const override { return v == 1 && stream != nullptr; }
    void set_volume(voice, float volume) override { last_volume = volume; }
    void stop(voice) override { stream.reset(); }
    int stream_rate() const override { return 48000; }
    voice play_stream(std::shared_ptr<sound_stream> source, float volume) override {
        stream = std::move(source);
        last_volume = volume;
        return 1;
    }

    std::shared_ptr<sound_stream> stream;
    float last_volume = 0.0f;
};

TEST(video_playback, with_sound_the_pictures_follow_what_is_heard) {
    pulled_output out;
    const auto p = open_playback(decode_thread::background, &out, out.stream_rate());
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->sound_plays());
    ASSERT_NE(out.stream, nullptr);
    p->play();
    constexpr std::size_t pull_frames = 960;
    std::vector<float> buffer(pull_frames * 2);
    std::size_t heard = 0;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Two seconds of sound, pulled as fast as the decoder provides it: the caller's frame steps of zero
    // seconds do not move the clock, only the sound does.
    while (heard < 2 * 48000 && std::chrono::steady_clock::now() < give_up) {
        const std::size_t got = out.stream->pull(buffer.data(), std::min(pull_frames, 2 * 48000 - heard));
        heard += got;
        if (got == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        p->advance(0.0);
    }
    ASSERT_EQ(heard, 2u * 48000u);
    // The listener is one pull behind the end of the last pull (0.02 s when the pulls were whole): 1.98 s,
    // frame 49. Sound is decoded first, so on a busy machine the pictures may still be a few frames behind
    // what was pulled; they catch up with the listener's clock, and then a long frame step with nothing
    // pulled leaves them there.
    EXPECT_TRUE(eventually([&] {
        p->advance(0.0);
        return p->current_frame() >= 49;
    }));
    EXPECT_EQ(p->current_frame(), 49);
    p->advance(10.0);
    EXPECT_EQ(p->current_frame(), 49);
    const std::int64_t stood = p->current_frame();
    p->pause();
    EXPECT_EQ(out.stream->pull(buffer.data(), pull_frames), 0u);
    p->advance(10.0);
    EXPECT_EQ(p->current_frame(), stood);
    p->set_volume(0.25f);
    EXPECT_EQ(out.last_volume, 0.25f);
}

} // namespace
} // namespace kr::testing
