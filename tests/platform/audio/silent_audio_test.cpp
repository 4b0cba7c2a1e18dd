#include "platform/audio/silent_audio.h"
#include "platform/controls/sound_player.h"

#include "tests/platform/audio/wav_file.h"
#include "tests/platform/scene/scene_fixture.h"

#include <gtest/gtest.h>

namespace kr::testing {
namespace {

class silent_audio_test : public ::testing::Test {
  protected:
    silent_audio_test() { write_wav(sounds.path() / "tik.wav", 22050, 11025); }

    temp_folder sounds;
    double now = 0.0;
    silent_audio audio{sounds.path(), [this] { return now; }};
};

TEST_F(silent_audio_test, a_clip_plays_for_its_length_on_the_clock) {
    const auto v = audio.play("tik", 0.5f, false);
    ASSERT_NE(v, 0u);
    now = 0.49;
    EXPECT_TRUE(audio.is_playing(v));
    now = 0.5;
    EXPECT_FALSE(audio.is_playing(v));
    // Playing again starts from the beginning.
    const auto again = audio.play("tik.wav", 1.0f, false);
    now = 0.99;
    EXPECT_TRUE(audio.is_playing(again));
}

TEST_F(silent_audio_test, a_loop_plays_until_stopped_and_volumes_stay_within_range) {
    const auto v = audio.play("tik", 2.0f, true);
    EXPECT_FLOAT_EQ(audio.volume(v), 1.0f);
    now = 100.0;
    EXPECT_TRUE(audio.is_playing(v));
    audio.set_volume(v, -1.0f);
    EXPECT_FLOAT_EQ(audio.volume(v), 0.0f);
    audio.stop(v);
    EXPECT_FALSE(audio.is_playing(v));
}

TEST_F(silent_audio_test, a_missing_clip_plays_nothing_and_is_logged_once) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(audio.play("hilang", 1.0f, false), 0u);
    EXPECT_EQ(audio.play("hilang", 1.0f, false), 0u);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("audio: missing sound"), std::string::npos) << log;
    EXPECT_FALSE(audio.is_playing(0));
}

// A sound player in a scene on the runtime's virtual clock: half a second is 30 frames.
class silent_audio_scene : public scene_fixture {
  protected:
    silent_audio_scene() {
        write_wav(sounds.path() / "tik.wav", 22050, 11025);
        rt.services().audio = &audio;
    }
    temp_folder sounds;
    silent_audio audio{sounds.path(), [this] { return rt.time(); }};
};

TEST_F(silent_audio_scene, a_sound_player_plays_for_the_clips_length_in_frames) {
    load(R"({"objects": [{"name": "Tik", "components": [{"type": "sound_player", "clip": "tik"}]}]})");
    step();
    sound_player& player = comp<sound_player>("Tik");
    player.play();
    step(29);
    EXPECT_TRUE(player.is_playing());
    step(1);
    EXPECT_FALSE(player.is_playing());
}

} // namespace
} // namespace kr::testing
