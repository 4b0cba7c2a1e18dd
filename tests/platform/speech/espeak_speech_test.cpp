// The real engine with its Indonesian voice: what it makes of the game's words, and how the service cuts,
// keeps and plays them.
#include "platform/speech/espeak_speech.h"

#include "core/bacaan.h"
#include "platform/audio/mixer_audio.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace kr::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto cukup_lama = 20s;

const std::string soal =
    "Siti membeli 2 Baju dan 1 Topi. Harga 1 Baju adalah Rp50.000,- dan harga 1 Topi adalah "
    "Rp15.000,- maka berapa yang harus dibayar oleh Siti ?";

std::size_t words_in(const std::string& text) {
    std::istringstream in(text);
    std::size_t n = 0;
    for (std::string w; in >> w;) {
        ++n;
    }
    return n;
}

// The test program does not sit beside the game's speech module as the game does: it is told where it is.
const bool module_named =
    setenv("KENAL_RUPIAH_SPEECH_MODULE", KR_BINARY_DIR "/kenal-rupiah-speech.so", 0) == 0;

class espeak_speech_test : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(module_named);
        voice = espeak_speech::open(nullptr, [this] { return now; });
        ASSERT_NE(voice, nullptr)
            << "the Indonesian voice of espeak-ng is needed (scripts/setup installs it)";
    }

    double now = 0.0;
    std::unique_ptr<espeak_speech> voice;
};

TEST_F(espeak_speech_test, a_question_becomes_speech_as_long_as_its_words_take_and_not_silence) {
    const std::string kata = bacaan(soal);
    voice->say(kata, 1.0f);
    ASSERT_TRUE(voice->wait_synthesised(cukup_lama));
    const auto clip = voice->current_clip();
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->complete);

    // At 150 words a minute; Indonesian words are long, so give the voice from half to twice that.
    const double expected = static_cast<double>(words_in(kata)) * 60.0 / 150.0;
    EXPECT_GT(clip->seconds(), expected * 0.5) << kata;
    EXPECT_LT(clip->seconds(), expected * 2.0) << kata;

    double energy = 0.0;
    int peak = 0;
    for (const std::int16_t s : clip->samples) {
        energy += static_cast<double>(s) * s;
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    }
    EXPECT_GT(std::sqrt(energy / static_cast<double>(clip->samples.size())), 500.0) << "speech, not silence";
    EXPECT_GT(peak, 4000);
}

TEST_F(espeak_speech_test, it_is_heard_for_the_length_of_its_clip_on_the_clock) {
    voice->say("lima ribu rupiah", 1.0f);
    EXPECT_TRUE(voice->speaking()) << "speaking from the tap on, while the synthesis runs";
    ASSERT_TRUE(voice->wait_synthesised(cukup_lama));
    const double length = voice->current_clip()->seconds();
    now = length * 0.9;
    EXPECT_TRUE(voice->speaking());
    now = length + 0.01;
    EXPECT_FALSE(voice->speaking());
    EXPECT_EQ(voice->last_words(), "lima ribu rupiah");
}

TEST_F(espeak_speech_test, new_words_take_over_and_words_said_before_come_from_the_cache) {
    voice->say(bacaan(soal), 1.0f);
    voice->say("sepuluh ribu rupiah", 1.0f);
    EXPECT_EQ(voice->last_words(), "sepuluh ribu rupiah");
    ASSERT_TRUE(voice->wait_synthesised(cukup_lama));
    const auto first = voice->current_clip();
    ASSERT_TRUE(first->complete);

    voice->say("dua ribu rupiah", 1.0f);
    ASSERT_TRUE(voice->wait_synthesised(cukup_lama));
    voice->say("sepuluh ribu rupiah", 1.0f);
    EXPECT_EQ(voice->current_clip(), first) << "the same clip again, whole at once";

    voice->stop();
    EXPECT_FALSE(voice->speaking());
    EXPECT_EQ(voice->current_clip(), nullptr);
}

TEST_F(espeak_speech_test, at_volume_zero_nothing_is_synthesised_but_the_words_are_the_last_given) {
    voice->say("seratus rupiah", 0.0f);
    EXPECT_EQ(voice->current_clip(), nullptr);
    EXPECT_FALSE(voice->speaking());
    EXPECT_EQ(voice->last_words(), "seratus rupiah");
}

TEST_F(espeak_speech_test, a_clip_plays_through_the_mixer_as_it_is_synthesised_to_its_end) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const temp_folder sounds;
    const auto audio = mixer_audio::open(sounds.path());
    ASSERT_NE(audio, nullptr);
    voice->set_output(audio.get());

    voice->say("lima ribu rupiah", 1.0f);
    const auto clip = voice->current_clip();
    const auto stream = voice->current_stream();
    ASSERT_NE(stream, nullptr);
    ASSERT_TRUE(eventually([&] { return !voice->speaking(); }, cukup_lama, 10ms))
        << "the stream reaches its end";
    ASSERT_TRUE(clip->complete);
    // Every sample was heard, at the mixer's rate.
    const double expected = clip->seconds() * audio->stream_rate();
    EXPECT_NEAR(static_cast<double>(stream->frames_played()), expected, expected * 0.01 + 2.0);
    voice->poll();
    EXPECT_EQ(voice->current_clip(), nullptr) << "an ended stream is let go";
    // The sound of the words, less the quiet between them and around them.
    EXPECT_GT(voice->heard(), clip->seconds() * 0.5);
    EXPECT_LE(voice->heard(), clip->seconds() + 0.01);
    voice->say("dua ribu rupiah", 0.0f);
    EXPECT_EQ(voice->heard(), 0.0) << "new words start again from nothing heard";
    voice->set_output(nullptr);
}

TEST_F(espeak_speech_test, in_the_frame_a_clause_is_synthesised_a_frame_into_the_same_speech) {
    const std::string kata = bacaan(soal);
    voice->say(kata, 1.0f);
    ASSERT_TRUE(voice->wait_synthesised(cukup_lama));
    const double on_the_worker = voice->current_clip()->seconds();
    voice.reset();

    espeak_speech::settings in_frame;
    in_frame.in_frame = true;
    voice = espeak_speech::open(
        nullptr, [this] { return now; }, in_frame);
    ASSERT_NE(voice, nullptr);
    voice->say(kata, 1.0f);
    const auto clip = voice->current_clip();
    EXPECT_TRUE(clip->samples.empty()) << "nothing is synthesised before the next frame";
    EXPECT_TRUE(voice->speaking());
    int frames = 0;
    std::size_t before = 0;
    while (!clip->done && frames < 100) {
        voice->poll();
        ++frames;
        EXPECT_GT(clip->samples.size(), before) << "each frame adds a piece";
        before = clip->samples.size();
    }
    ASSERT_TRUE(clip->complete);
    EXPECT_EQ(frames, 2) << "the question's two sentences, a frame each";
    EXPECT_NEAR(clip->seconds(), on_the_worker, on_the_worker * 0.1) << "clause pauses as in one piece";

    voice->say("lima ribu rupiah", 1.0f);
    voice->say(kata, 1.0f);
    EXPECT_EQ(voice->current_clip(), clip) << "whole from the cache, at once";
    voice->say("dua ribu rupiah", 1.0f);
    voice->stop();
    voice->poll();
    EXPECT_FALSE(voice->speaking()) << "words cut off are not synthesised on";
}

TEST(espeak_speech, without_voice_data_or_without_the_voice_it_does_not_start) {
    // The engine starts once a process, so the folder without data is tried in a fresh one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const temp_folder empty;
            espeak_speech::settings no_data;
            no_data.data_path = empty.path().string();
            std::exit(espeak_speech::open(nullptr, nullptr, no_data) == nullptr ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "no voice: the speech engine cannot start");

    espeak_speech::settings no_voice;
    no_voice.voice = "bahasa-yang-tidak-ada";
    EXPECT_EQ(espeak_speech::open(nullptr, nullptr, no_voice), nullptr);
    EXPECT_NE(espeak_speech::open(nullptr, nullptr), nullptr) << "and the voice is found afterwards";
}

TEST(espeak_speech, on_first_words_the_engine_starts_with_the_first_words_and_a_failure_silences_it) {
    // The engine starts once a process, so each case runs in a fresh one where it has not started yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    espeak_speech::settings later;
    later.on_first_words = true;
    EXPECT_EXIT(
        {
            const auto voice = espeak_speech::open(nullptr, nullptr, later);
            if (voice == nullptr || voice->sample_rate() != 0) {
                std::exit(2);
            }
            voice->say("dua ribu rupiah", 1.0f);
            const bool spoke = voice->wait_synthesised(cukup_lama) && voice->sample_rate() > 0 &&
                               !voice->current_clip()->samples.empty();
            std::exit(spoke ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
            const temp_folder empty;
            espeak_speech::settings no_data = later;
            no_data.data_path = empty.path().string();
            if (espeak_speech::open(nullptr, nullptr, no_data) != nullptr) {
                std::exit(2);
            }
            espeak_speech::settings no_voice = later;
            no_voice.voice = "bahasa-yang-tidak-ada";
            const auto voice = espeak_speech::open(nullptr, nullptr, no_voice);
            if (voice == nullptr) {
                std::exit(3);
            }
            voice->say("dua ribu rupiah", 1.0f);
            voice->say("lima ribu rupiah", 1.0f);
            std::exit(!voice->speaking() && voice->last_words() == "lima ribu rupiah" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "finds no voice data(.|\n)*has no voice");
}

} // namespace
} // namespace kr::testing
