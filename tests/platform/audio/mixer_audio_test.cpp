// SDL_mixer on SDL's dummy device, which plays in real time without a sound card.
#include "platform/audio/mixer_audio.h"

#include "tests/platform/audio/wav_file.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

namespace kr::testing {
namespace {

// A tenth of a second, five seconds and twelve seconds of silence, and the mixer over them.
class mixer_audio_test : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        write_wav(sounds.path() / "pendek.wav", 22050, 2205);
        write_wav(sounds.path() / "panjang.wav", 22050, 22050 * 5);
        write_wav(sounds.path() / "musik.wav", 22050, 22050 * 12);
        write_wav(sounds.path() / "hujan.wav", 22050, 22050 * 12);
        audio = mixer_audio::open(sounds.path());
        ASSERT_NE(audio, nullptr);
    }

    temp_folder sounds;
    std::unique_ptr<mixer_audio> audio;
};

TEST_F(mixer_audio_test, clips_play_stop_and_end_on_the_dummy_device) {
    const auto loop = audio->play("panjang", 0.3f, true);
    const auto shortest = audio->play("pendek", 1.0f, false);
    ASSERT_NE(loop, 0u);
    ASSERT_NE(shortest, 0u);
    EXPECT_TRUE(audio->is_playing(loop));
    EXPECT_TRUE(audio->is_playing(shortest));
    // A tenth of a second of sound comes to its end while the loop goes on.
    EXPECT_TRUE(eventually([&] { return !audio->is_playing(shortest); }));
    EXPECT_TRUE(audio->is_playing(loop));
    audio->stop(loop);
    EXPECT_FALSE(audio->is_playing(loop));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(audio->play("hilang", 1.0f, false), 0u);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("audio: missing sound"), std::string::npos);
}

TEST_F(mixer_audio_test, a_voice_whose_channel_went_to_another_clip_has_ended) {
    const auto first = audio->play("panjang", 1.0f, false);
    audio->stop(first);
    // The freed channel plays the next clip; the old voice must not report it as its own.
    const auto second = audio->play("panjang", 1.0f, false);
    EXPECT_TRUE(audio->is_playing(second));
    EXPECT_FALSE(audio->is_playing(first));
    audio->set_volume(first, 0.0f);
    // Many voices at once: the mixer grows its channels.
    std::vector<audio_output::voice> voices;
    for (int i = 0; i < 40; ++i) {
        voices.push_back(audio->play("panjang", 0.1f, false));
    }
    for (auto v : voices) {
        EXPECT_TRUE(audio->is_playing(v));
    }
}

TEST_F(mixer_audio_test, long_loops_play_from_their_files_one_at_a_time) {
    const auto music = audio->play("musik", 0.8f, true);
    // The music is taken, so the second long loop plays from memory beside it.
    const auto rain = audio->play("hujan", 0.8f, true);
    ASSERT_NE(music, 0u);
    ASSERT_NE(rain, 0u);
    EXPECT_TRUE(audio->is_playing(music));
    EXPECT_TRUE(audio->is_playing(rain));
    audio->set_volume(music, 0.2f);
    audio->stop(music);
    EXPECT_FALSE(audio->is_playing(music));
    EXPECT_TRUE(audio->is_playing(rain));
    const auto again = audio->play("musik", 1.0f, true);
    EXPECT_TRUE(audio->is_playing(again));
    EXPECT_FALSE(audio->is_playing(music));
}

// A stream that counts what the mixer's thread pulls from it.
class counting_stream : public sound_stream {
  public:
    std::size_t pull(float* samples, std::size_t frames) override {
        for (std::size_t i = 0; i < frames * 2; ++i) {
            samples[i] = 0.25f;
        }
        pulled += frames;
        return frames;
    }
    std::atomic<std::size_t> pulled{0};
};

TEST_F(mixer_audio_test, a_stream_is_pulled_from_the_mixers_thread_until_stopped) {
    ASSERT_GT(audio->stream_rate(), 0);
    const auto stream = std::make_shared<counting_stream>();
    const auto v = audio->play_stream(stream, 0.5f);
    ASSERT_NE(v, 0u);
    // Whether the stream comes to be pulled more than `frames`.
    auto pulled_past = [](const counting_stream& s, std::size_t frames) {
        return eventually([&] { return s.pulled > frames; });
    };
    ASSERT_TRUE(pulled_past(*stream, 0));
    EXPECT_TRUE(audio->is_playing(v));
    audio->set_volume(v, 0.0f);
    audio->stop(v);
    EXPECT_FALSE(audio->is_playing(v));
    const std::size_t after_stop = stream->pulled;
    // Two more buffers filled by the mixer's thread, seen by a second stream: the stopped one was not in
    // them.
    const auto witness = std::make_shared<counting_stream>();
    const auto w = audio->play_stream(witness, 0.0f);
    ASSERT_TRUE(pulled_past(*witness, 0));
    ASSERT_TRUE(pulled_past(*witness, witness->pulled));
    audio->stop(w);
    EXPECT_EQ(stream->pulled, after_stop);
    EXPECT_EQ(stream.use_count(), 1);
}

} // namespace
} // namespace kr::testing
