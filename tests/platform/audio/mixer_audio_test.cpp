// SDL_mixer on SDL's dummy device, which plays in real time without a sound card.
#include "platform/audio/mixer_audio.h"

#include "tests/platform/audio/wav_file.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace kr::testing {
namespace {

TEST(MixerAudio, ClipsPlayStopAndEndOnTheDummyDevice) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    temp_folder sounds;
    write_wav(sounds.path() / "pendek.wav", 22050, 2205);
    write_wav(sounds.path() / "panjang.wav", 22050, 22050 * 5);
    const std::unique_ptr<mixer_audio> audio = mixer_audio::open(sounds.path());
    ASSERT_NE(audio, nullptr);

    const auto loop = audio->play("panjang", 0.3f, true);
    const auto shortest = audio->play("pendek", 1.0f, false);
    ASSERT_NE(loop, 0u);
    ASSERT_NE(shortest, 0u);
    EXPECT_TRUE(audio->is_playing(loop));
    EXPECT_TRUE(audio->is_playing(shortest));
    // A tenth of a second of sound is over well within two seconds.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (audio->is_playing(shortest) && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(audio->is_playing(shortest));
    EXPECT_TRUE(audio->is_playing(loop));
    audio->stop(loop);
    EXPECT_FALSE(audio->is_playing(loop));
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(audio->play("hilang", 1.0f, false), 0u);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("audio: missing sound"), std::string::npos);
}

TEST(MixerAudio, AVoiceWhoseChannelWentToAnotherClipHasEnded) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    temp_folder sounds;
    write_wav(sounds.path() / "panjang.wav", 22050, 22050 * 5);
    const std::unique_ptr<mixer_audio> audio = mixer_audio::open(sounds.path());
    ASSERT_NE(audio, nullptr);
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

} // namespace
} // namespace kr::testing
