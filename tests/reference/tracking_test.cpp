// The video's seek bar over the real player and the learning video, decoded in the frame step.
#include "platform/controls/slider.h"
#include "platform/device/resources.h"
#include "platform/media/video_backend.h"
#include "platform/media/video_player.h"
#include "reference/tracking.h"

#include "tests/reference/referensi_fixture.h"

#include <string>

namespace kr::testing {
namespace {

constexpr std::uint64_t frames_of_video = 3981;

std::string video_scene(const std::string& clip) {
    return canvas_scene(R"(
        {"name": "video", "rect": {"size": [640, 360]}, "components": [
            {"type": "video_player", "clip": ")" +
                        clip + R"(", "unplayable": "Canvas/pesan"}]},
        {"name": "pesan", "active": false},
        {"name": "play", "position": [-500, -300], "rect": {"size": [100, 80]}, "components": [
            {"type": "button", "on_click": [{"target": "Canvas/video", "component": "video_player",
                                             "operation": "play"}]}]},
        {"name": "pause", "position": [-500, -300], "rect": {"size": [100, 80]}, "components": [
            {"type": "button", "on_click": [{"target": "Canvas/video", "component": "video_player",
                                             "operation": "pause"}]}]},
        {"name": "seek", "position": [100, -300], "rect": {"size": [800, 50]}, "components": [
            {"type": "slider",
             "on_drag": [{"target": "Canvas/seek", "component": "tracking", "operation": "OnDrag"}],
             "on_release": [{"target": "Canvas/seek", "component": "tracking", "operation": "OnUp"}]},
            {"type": "tracking", "video": "Canvas/video", "tombolplay": "Canvas/play",
             "tombolpause": "Canvas/pause"}]})");
}

class seek_bar : public referensi_fixture {
  protected:
    seek_bar() {
        rt.services().video = &backend;
        rt.services().assets = &assets;
    }
    video_player& video() const { return comp<video_player>("Canvas/video"); }
    tracking& bar() const { return comp<tracking>("Canvas/seek"); }
    float value() const { return comp<slider>("Canvas/seek").value; }
    // Pointer down on the slider at a fraction of its width (a frame), and up there (a frame).
    void drag_to(float fraction) {
        const rect_area r = *rt.screen_rect(at("Canvas/seek"));
        rt.queue_pointer({pointer_action::down, r.x + r.width * fraction, r.y + r.height * 0.5f});
        step();
    }
    void let_go() {
        rt.queue_pointer({pointer_action::up, rt.pointer_position().x, rt.pointer_position().y});
        step();
    }

    video_backend backend{decode_thread::caller};
    resources assets{KR_SOURCE_DIR};
};

TEST_F(seek_bar, follows_the_playing_video) {
    load(video_scene("kenal_rupiah.mp4"));
    EXPECT_EQ(bar().tracker, &comp<slider>("Canvas/seek"));
    ASSERT_EQ(video().frame_count(), frames_of_video);
    video().play();
    wait_seconds(2.0);
    EXPECT_EQ(video().current_frame(), 50);
    EXPECT_EQ(value(), 50.0f / static_cast<float>(frames_of_video));
}

TEST_F(seek_bar, release_seeks_and_the_slider_waits_half_a_second_before_following_again) {
    load(video_scene("kenal_rupiah.mp4"));
    video().play();
    step(10);
    drag_to(0.5f);
    EXPECT_TRUE(bar().on_drag);
    EXPECT_FLOAT_EQ(value(), 0.5f);
    // While the finger is down the slider stays where it is, whatever the video does.
    step(30);
    EXPECT_FLOAT_EQ(value(), 0.5f);
    let_go();
    // 0.5 × 3981 = 1990.5 in single precision, truncated.
    EXPECT_EQ(video().current_frame(), 1990);
    wait_seconds(0.45);
    EXPECT_TRUE(bar().on_drag);
    EXPECT_FLOAT_EQ(value(), 0.5f);
    EXPECT_GT(video().current_frame(), 1990);
    wait_seconds(0.1);
    EXPECT_FALSE(bar().on_drag);
    EXPECT_EQ(value(), static_cast<float>(video().current_frame()) / static_cast<float>(frames_of_video));
}

TEST_F(seek_bar, a_drag_during_the_wait_is_cleared_by_the_earlier_wait) {
    load(video_scene("kenal_rupiah.mp4"));
    video().play();
    drag_to(0.25f);
    let_go();
    wait_seconds(0.3);
    bar().OnDrag();
    wait_seconds(0.25);
    EXPECT_FALSE(bar().on_drag);
}

TEST_F(seek_bar, the_end_of_the_slider_shows_the_last_frame) {
    load(video_scene("kenal_rupiah.mp4"));
    drag_to(1.0f);
    let_go();
    EXPECT_EQ(video().current_frame(), static_cast<std::int64_t>(frames_of_video) - 1);
}

TEST_F(seek_bar, play_and_pause_swap_their_buttons_in_the_same_frame) {
    load(video_scene("kenal_rupiah.mp4"));
    EXPECT_TRUE(at("Canvas/play").active_self());
    EXPECT_FALSE(at("Canvas/pause").active_self());
    tap("Canvas/play");
    EXPECT_TRUE(video().is_playing());
    EXPECT_FALSE(at("Canvas/play").active_self());
    EXPECT_TRUE(at("Canvas/pause").active_self());
    // The press and the release of the tap are one frame each: the swap comes with the release.
    press("Canvas/pause");
    EXPECT_TRUE(at("Canvas/pause").active_self());
    release("Canvas/pause");
    EXPECT_FALSE(video().is_playing());
    EXPECT_TRUE(at("Canvas/play").active_self());
    EXPECT_FALSE(at("Canvas/pause").active_self());
    // Paused, the slider stays where it is.
    const float before = value();
    step(30);
    EXPECT_EQ(value(), before);
}

TEST_F(seek_bar, a_video_that_cannot_play_shows_its_message_and_stays_still) {
    std::filesystem::create_directories(folder.path() / "assets" / "video");
    std::ofstream(folder.path() / "assets" / "video" / "rusak.mp4", std::ios::binary)
        << std::string(2048, '\0');
    resources broken{folder.path()};
    rt.services().assets = &broken;
    for (const char* clip : {"rusak.mp4", "tidak_ada.mp4"}) {
        SCOPED_TRACE(clip);
        load(video_scene(clip));
        EXPECT_TRUE(at("Canvas/pesan").active_self());
        EXPECT_EQ(video().frame_count(), 0u);
        EXPECT_EQ(video().picture(), nullptr);
        tap("Canvas/play");
        drag_to(0.5f);
        let_go();
        wait_seconds(0.6);
        EXPECT_FALSE(video().is_playing());
        EXPECT_EQ(video().current_frame(), 0);
        EXPECT_FLOAT_EQ(value(), 0.5f);
        EXPECT_TRUE(at("Canvas/play").active_self());
    }
}

} // namespace
} // namespace kr::testing
