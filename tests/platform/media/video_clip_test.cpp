#include "platform/media/video_clip.h"

#include "tests/platform/media/media_files.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kr::testing {
namespace {

std::unique_ptr<video_clip> open_video(int sound_rate) {
    std::string error;
    std::unique_ptr<video_clip> clip = video_clip::open(learning_video(), sound_rate, error);
    EXPECT_NE(clip, nullptr) << error;
    return clip;
}

TEST(video_clip, reports_size_rate_frames_and_sound) {
    const auto with_sound = open_video(48000);
    ASSERT_NE(with_sound, nullptr);
    const video_info& info = with_sound->info();
    EXPECT_EQ(info.width, 960);
    EXPECT_EQ(info.height, 540);
    EXPECT_DOUBLE_EQ(info.frame_rate, 25.0);
    EXPECT_EQ(info.frame_count, learning_video_frames);
    EXPECT_TRUE(info.has_sound);

    const auto silent = open_video(0);
    ASSERT_NE(silent, nullptr);
    EXPECT_FALSE(silent->info().has_sound);
    sound_block sound;
    EXPECT_EQ(silent->next_sound(sound), clip_read::end);
}

TEST(video_clip, decodes_pictures_in_order_as_opaque_rgba) {
    const auto clip = open_video(0);
    ASSERT_NE(clip, nullptr);
    video_picture picture;
    for (std::int64_t expected = 0; expected < 3; ++expected) {
        ASSERT_EQ(clip->next_picture(picture), clip_read::ready);
        EXPECT_EQ(picture.frame, expected);
        ASSERT_EQ(picture.rgba.size(), 960u * 540u * 4u);
    }
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4 * 997) {
        EXPECT_EQ(picture.rgba[i], 255) << "alpha of byte " << i;
    }
}

TEST(video_clip, seeks_to_the_exact_frame_between_keyframes_and_back) {
    const auto clip = open_video(48000);
    ASSERT_NE(clip, nullptr);
    video_picture picture;
    sound_block sound;
    // 1990 is not a keyframe: the clip decodes from the one before and passes over the rest.
    for (const std::int64_t target :
         {std::int64_t{1990}, std::int64_t{100}, std::int64_t{0}, std::int64_t{3980}}) {
        SCOPED_TRACE(target);
        clip->seek(target);
        ASSERT_EQ(clip->next_picture(picture), clip_read::ready);
        EXPECT_EQ(picture.frame, target);
        ASSERT_EQ(clip->next_sound(sound), clip_read::ready);
        // The sound goes on from the frame's time, to the sample.
        EXPECT_NEAR(sound.start, static_cast<double>(target) / 25.0, 1.0 / 48000);
        EXPECT_FALSE(sound.samples.empty());
    }
    EXPECT_EQ(clip->next_picture(picture), clip_read::end);
}

TEST(video_clip, sound_is_stereo_and_continuous) {
    const auto clip = open_video(48000);
    ASSERT_NE(clip, nullptr);
    sound_block sound;
    double expected_start = 0.0;
    double loudest = 0.0;
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(clip->next_sound(sound), clip_read::ready);
        ASSERT_EQ(sound.samples.size() % 2, 0u);
        EXPECT_NEAR(sound.start, expected_start, 0.002) << "block " << i;
        expected_start = sound.start + static_cast<double>(sound.samples.size() / 2) / 48000;
        for (float s : sound.samples) {
            loudest = std::max(loudest, static_cast<double>(std::fabs(s)));
        }
    }
    // About four seconds of a voice normalised to -3 dB.
    EXPECT_GT(loudest, 0.3);
    EXPECT_LE(loudest, 1.0);
}

TEST(video_clip, refuses_what_it_cannot_play_with_a_reason) {
    temp_folder folder;
    write_file(folder.path() / "rusak.mp4", std::string(4096, 'x'));
    write_file(folder.path() / "kosong.mp4", "");
    const std::filesystem::path sound_only =
        std::filesystem::path(KR_SOURCE_DIR) / "assets" / "sounds" / "klik.ogg";
    for (const std::filesystem::path& file : {folder.path() / "tidak_ada.mp4", folder.path() / "rusak.mp4",
                                              folder.path() / "kosong.mp4", sound_only}) {
        SCOPED_TRACE(file.filename().string());
        std::string error;
        EXPECT_EQ(video_clip::open(file, 48000, error), nullptr);
        EXPECT_FALSE(error.empty());
    }
    std::string error;
    video_clip::open(sound_only, 0, error);
    EXPECT_EQ(error, "it holds no pictures");
}

} // namespace
} // namespace kr::testing
