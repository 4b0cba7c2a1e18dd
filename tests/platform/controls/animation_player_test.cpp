// Animation states from data: parsing, sampling, and what the player does to its objects frame by frame.
#include "platform/controls/animation_player.h"
#include "platform/controls/graphic.h"
#include "platform/controls/label.h"
#include "platform/device/resources.h"

#include "tests/platform/scene/scene_fixture.h"

#include <gmock/gmock.h>

namespace kr::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(ParseAnimation, FaultsNameTheirPlace) {
    struct row {
        const char* text;
        const char* message;
    };
    const row rows[] = {
        {"[", "not JSON"},
        {R"({"clips": []})", "the file: expected the member \"states\""},
        {R"({"states": [{"tracks": []}]})", "states[0]: expected the member \"name\""},
        {R"({"states": [{"name": "a", "tracks": [{"property": "spin", "keys": [[0, 1]]}]}]})",
         "states[0].tracks[0].property: expected one of"},
        {R"({"states": [{"name": "a", "tracks": [{"property": "scale", "keys": [[0, 1], [0.5, 1, 2]]}]}]})",
         "states[0].tracks[0].keys[1]: expected the same count of numbers"},
        {R"({"states": [{"name": "a", "tracks": [{"property": "alpha", "keys": [[1, 0], [0.5, 1]]}]}]})",
         "states[0].tracks[0].keys[1]: expected keys in order of time"},
        {R"({"states": [{"name": "a", "tracks": [{"property": "color", "keys": [[0, "#zz0000"]]}]}]})",
         "states[0].tracks[0].keys[0][1]: expected a colour"},
        {R"({"states": [{"name": "a", "events": [{"time": 1, "component": "x"}]}]})",
         "states[0].events[0]: expected the member \"operation\""},
    };
    for (const row& r : rows) {
        try {
            parse_animation(r.text);
            ADD_FAILURE() << "accepted " << r.text;
        } catch (const animation_error& e) {
            EXPECT_THAT(e.what(), HasSubstr(r.message)) << r.text;
        }
    }
}

TEST(ParseAnimation, ADurationDefaultsToTheLastKey) {
    const animation_clip clip = parse_animation(R"({"states": [
        {"name": "a", "tracks": [{"property": "scale", "keys": [[0, 1], [0.7, 2]]}],
         "events": [{"time": 0.9, "component": "c", "operation": "o"}]},
        {"name": "b", "duration": 2, "loop": true, "tracks": [{"property": "color", "keys": [[0, "#ff0000"]]}]}]})");
    ASSERT_EQ(clip.states.size(), 2u);
    EXPECT_FLOAT_EQ(clip.states[0].duration, 0.9f);
    EXPECT_FLOAT_EQ(clip.states[1].duration, 2.0f);
    EXPECT_EQ(clip.find(""), &clip.states[0]);
    EXPECT_EQ(clip.find("b"), &clip.states[1]);
    EXPECT_EQ(clip.find("c"), nullptr);
    EXPECT_EQ(clip.states[1].tracks[0].width, 4u);
}

TEST(SampleTrack, InterpolatesBetweenKeysAndHoldsOutsideThem) {
    animation_track scale{"", track_property::scale, 1, {{0.1f, {0.6f}}, {0.3f, {1.1f}}, {0.5f, {1.0f}}}};
    struct row {
        float time;
        float value;
    };
    for (const row r :
         {row{0.0f, 0.6f}, {0.1f, 0.6f}, {0.2f, 0.85f}, {0.3f, 1.1f}, {0.4f, 1.05f}, {9.0f, 1.0f}}) {
        EXPECT_NEAR(sample(scale, r.time)[0], r.value, 1e-6f) << r.time;
    }
    animation_track active{"", track_property::active, 1, {{0.0f, {0.0f}}, {1.0f, {1.0f}}}};
    EXPECT_EQ(sample(active, 0.99f)[0], 0.0f);
    EXPECT_EQ(sample(active, 1.0f)[0], 1.0f);
}

class animation_player_test : public scene_fixture {
  protected:
    animation_player_test() {
        std::filesystem::create_directories(assets.path() / "assets" / "animations");
        rt.services().assets = &files;
        write("pop", R"({"states": [
            {"name": "muncul", "tracks": [
                {"property": "scale", "keys": [[0, 0.6], [0.25, 1.1], [0.4, 1]]},
                {"property": "alpha", "keys": [[0, 0], [0.2, 1]]},
                {"path": "Teks", "property": "color", "keys": [[0, 1, 0, 0], [0.4, 0, 0, 1]]}]},
            {"name": "geser", "loop": true, "duration": 1, "tracks": [
                {"property": "position", "keys": [[0, 0, 0], [1, 100, 50]]}],
             "events": [{"time": 0.5, "path": "", "component": "recorder", "operation": "ping"}]},
            {"name": "kedip", "tracks": [{"path": "Teks", "property": "active", "keys": [[0, 1], [0.5, 0]]}]}]})");
    }
    void write(const std::string& name, const std::string& text) const {
        std::ofstream(assets.path() / "assets" / "animations" / (name + ".json")) << text;
    }
    void load_player(const std::string& state, bool active = true) {
        load(canvas_scene(R"(
            {"name": "Feed", "active": )" +
                          std::string(active ? "true" : "false") + R"(, "rect": {"size": [200, 100]},
             "components": [{"type": "image", "color": [1, 1, 1, 1]},
                            {"type": "animation_player", "animation": "pop", "state": ")" +
                          state + R"("},
                            {"type": "recorder", "tag": "feed", "log_updates": false}],
             "children": [{"name": "Teks", "rect": {"size": [100, 50]},
                           "components": [{"type": "label", "text": "+5"}]}]})"));
    }
    object& feed() const { return at("Canvas/Feed"); }
    animation_player& player() const { return comp<animation_player>("Canvas/Feed"); }
    float scale() const { return feed().local_scale().x; }

    temp_folder assets;
    resources files{assets.path()};
};

TEST_F(animation_player_test, a_pop_in_starts_small_at_once_overshoots_and_settles) {
    load_player("muncul");
    // The first pose is written as the object is shown, before any frame draws it.
    EXPECT_FLOAT_EQ(scale(), 0.6f);
    EXPECT_FLOAT_EQ(feed().get<image>()->tint.a, 0.0f);
    EXPECT_FLOAT_EQ(at("Canvas/Feed/Teks").get<label>()->tint.a, 0.0f);
    step(15);
    EXPECT_NEAR(scale(), 1.1f, 1e-4f);
    EXPECT_FLOAT_EQ(at("Canvas/Feed/Teks").get<label>()->tint.a, 1.0f);
    step(30);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    const color end = at("Canvas/Feed/Teks").get<label>()->tint;
    EXPECT_EQ(end, (color{0.0f, 0.0f, 1.0f, 1.0f}));
    // Once ended, the state leaves the object to others.
    feed().set_local_scale({2.0f, 2.0f, 2.0f});
    step(5);
    EXPECT_FLOAT_EQ(scale(), 2.0f);
}

TEST_F(animation_player_test, hiding_and_showing_plays_the_state_from_its_start) {
    load_player("muncul");
    step(60);
    feed().set_active(false);
    feed().set_active(true);
    EXPECT_FLOAT_EQ(scale(), 0.6f);
    EXPECT_DOUBLE_EQ(player().state_time(), 0.0);
    step(6);
    player().play_again();
    EXPECT_FLOAT_EQ(scale(), 0.6f);
}

TEST_F(animation_player_test, a_looping_state_laps_and_calls_its_events_once_a_lap) {
    load_player("geser");
    step(15);
    EXPECT_THAT(take_log(), ElementsAre("feed.enable", "feed.start"));
    // A quarter of the way: 25, 12.5 (the anchored position, as in scene files).
    EXPECT_NEAR(feed().rect()->anchored_position.x, 25.0f, 1e-3f);
    EXPECT_NEAR(feed().rect()->anchored_position.y, 12.5f, 1e-3f);
    step(30);
    EXPECT_THAT(take_log(), ElementsAre("feed.ping"));
    step(60);
    EXPECT_THAT(take_log(), ElementsAre("feed.ping"));
    EXPECT_NEAR(feed().rect()->anchored_position.x, 75.0f, 1e-2f);
}

TEST_F(animation_player_test, speed_scales_time_and_zero_freezes_the_pose) {
    load_player("geser");
    player().speed = 2.0f;
    step(15);
    EXPECT_NEAR(feed().rect()->anchored_position.x, 50.0f, 1e-3f);
    player().speed = 0.0f;
    feed().rect()->anchored_position = {-7.0f, 0.0f};
    step(10);
    EXPECT_FLOAT_EQ(feed().rect()->anchored_position.x, -7.0f);
}

TEST_F(animation_player_test, play_starts_a_named_state_from_a_normalised_time) {
    load_player("muncul");
    player().play("geser", 0, 0.5f);
    EXPECT_EQ(player().state, "geser");
    EXPECT_NEAR(feed().rect()->anchored_position.x, 50.0f, 1e-3f);
    // Another layer plays beside it: here the text goes away half a second in.
    player().play("kedip", 1, 0.0f);
    step(29);
    EXPECT_TRUE(at("Canvas/Feed/Teks").active_self());
    EXPECT_NEAR(feed().rect()->anchored_position.x, 50.0f + 29 * 100.0f / 60.0f, 1e-2f);
    step(2);
    EXPECT_FALSE(at("Canvas/Feed/Teks").active_self());
    // The looping layer has begun its next lap meanwhile.
    EXPECT_LT(feed().rect()->anchored_position.x, 5.0f);
}

TEST_F(animation_player_test, a_missing_file_or_state_is_logged_once_and_the_scene_runs_on) {
    ::testing::internal::CaptureStderr();
    load_player("tidak_ada");
    step(3);
    player().play_again();
    player().animation = "hilang";
    player().play_again();
    step(3);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    EXPECT_THAT(log, HasSubstr("animation: \"pop\" has no state \"tidak_ada\""));
    EXPECT_THAT(log, HasSubstr("animation: missing animation"));
    EXPECT_FLOAT_EQ(scale(), 1.0f);
}

TEST_F(animation_player_test, the_ready_feedback_animations_pop_in) {
    resources packaged{KR_SOURCE_DIR};
    rt.services().assets = &packaged;
    for (const char* name : {"feed_benar", "feed_salah", "feed_skor"}) {
        SCOPED_TRACE(name);
        load(canvas_scene(R"({"name": "Feed", "rect": {"size": [200, 100]},
            "components": [{"type": "image"}, {"type": "animation_player", "animation": ")" +
                          std::string(name) + R"("}]})"));
        EXPECT_FLOAT_EQ(scale(), 0.6f);
        float largest = 0.0f;
        for (int i = 0; i < 60; ++i) {
            step();
            largest = std::max(largest, scale());
        }
        EXPECT_GT(largest, 1.05f);
        EXPECT_FLOAT_EQ(scale(), 1.0f);
        EXPECT_FLOAT_EQ(feed().get<image>()->tint.a, 1.0f);
    }
}

} // namespace
} // namespace kr::testing
