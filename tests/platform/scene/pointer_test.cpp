// Presses and releases: which object takes them, and when a button clicks.
#include "platform/controls/button.h"

#include "tests/platform/scene/scene_fixture.h"

#include <gmock/gmock.h>

namespace kr::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// At 1280 × 720 the canvas units are pixels: canvas (0, 0) is the screen's centre, (640, 360).
class pointer : public scene_fixture {
  protected:
    void SetUp() override {
        load(canvas_scene(R"(
            {"name": "Ok", "position": [-300, 0], "rect": {"size": [200, 100]},
             "components": [{"type": "button", "on_click": [
                 {"target": "Game", "component": "recorder", "operation": "say", "argument": "ok"}]},
                            {"type": "recorder", "tag": "ok", "log_updates": false}]},
            {"name": "Off", "position": [300, 0], "rect": {"size": [200, 100]},
             "components": [{"type": "button", "interactable": false, "on_click": [
                 {"target": "Game", "component": "recorder", "operation": "say", "argument": "off"}]}]},
            {"name": "Back", "position": [0, 200], "rect": {"size": [300, 100]},
             "components": [{"type": "recorder", "tag": "back", "log_updates": false}, {"type": "button"}]},
            {"name": "Front", "position": [0, 200], "rect": {"size": [100, 100]},
             "components": [{"type": "recorder", "tag": "front", "log_updates": false}, {"type": "button"}]},
            {"name": "Pad", "position": [-300, -250], "rect": {"size": [100, 100]},
             "components": [{"type": "touch_area"}, {"type": "recorder", "tag": "pad", "log_updates": false}]},
            {"name": "Under", "position": [300, -250], "rect": {"size": [100, 100]},
             "components": [{"type": "touch_area"}, {"type": "recorder", "tag": "under", "log_updates": false}]},
            {"name": "Dead", "position": [300, -250], "rect": {"size": [100, 100]},
             "components": [{"type": "touch_area", "enabled": false},
                            {"type": "recorder", "tag": "dead", "log_updates": false}]},
            {"name": "Hidden", "active": false, "position": [-300, 0], "rect": {"size": [200, 100]},
             "components": [{"type": "button"}]})",
                          R"(
            {"name": "Game", "components": [{"type": "recorder", "tag": "game", "log_updates": false}]},
            {"name": "Coin", "position": [2, 1, 0],
             "components": [{"type": "touch_area", "size": [1, 1]},
                            {"type": "recorder", "tag": "coin", "log_updates": false}]})"));
        step();
        take_log();
    }
};

TEST_F(pointer, a_button_clicks_when_pressed_and_released_over_itself) {
    send(pointer_action::down, 340, 360);
    EXPECT_EQ(rt.pressed_object(), &at("Canvas/Ok"));
    EXPECT_TRUE(rt.pointer_held());
    EXPECT_TRUE(comp<button>("Canvas/Ok").held());
    send(pointer_action::move, 300, 380);
    send(pointer_action::up, 300, 380);
    EXPECT_THAT(take_log(), ElementsAre("ok.down", "ok.drag", "game.say ok", "ok.up"));
    EXPECT_EQ(rt.pressed_object(), nullptr);
}

TEST_F(pointer, the_release_goes_to_the_pressed_object_but_clicks_only_over_it_and_only_when_interactable) {
    // Pressed on the button, released elsewhere: it hears the release but does not click.
    send(pointer_action::down, 340, 360);
    send(pointer_action::up, 640, 600);
    EXPECT_THAT(take_log(), ElementsAre("ok.down", "ok.up"));
    // Pressed elsewhere, released over the button: nothing at all.
    send(pointer_action::down, 640, 600);
    send(pointer_action::move, 340, 360);
    send(pointer_action::up, 340, 360);
    EXPECT_THAT(take_log(), IsEmpty());
    // Pressed and released over a button that is not interactable.
    send(pointer_action::down, 940, 360);
    send(pointer_action::up, 940, 360);
    EXPECT_THAT(take_log(), IsEmpty());
    EXPECT_EQ(rt.hit_test({940, 360}), &at("Canvas/Off"));
    comp<button>("Canvas/Off").interactable = true;
    send(pointer_action::down, 940, 360);
    send(pointer_action::up, 940, 360);
    EXPECT_THAT(take_log(), ElementsAre("game.say off"));
}

TEST_F(pointer, the_topmost_object_takes_the_press) {
    struct hit_case {
        vec2 at;
        const char* object;
    };
    const hit_case cases[] = {
        {{640, 160}, "Canvas/Front"}, // both buttons here: the later one is drawn over the earlier
        {{520, 160}, "Canvas/Back"},  // only the wide one
        {{940, 610}, "Canvas/Under"}, // a disabled touch area lets the press through
        {{784, 288}, "Coin"},         // world (2, 1) through the camera: 72 pixels a unit
        {{784, 252.5f}, "Coin"},      // half a unit up is its edge
        {{340, 360}, "Canvas/Ok"},    // a hidden button on top of it takes nothing
    };
    for (const hit_case& c : cases) {
        SCOPED_TRACE(c.object);
        EXPECT_EQ(rt.hit_test(c.at), &at(c.object));
    }
    EXPECT_EQ(rt.hit_test({784, 250}), nullptr);
    EXPECT_EQ(rt.hit_test({640, 600}), nullptr);
}

TEST_F(pointer, touch_areas_take_press_drag_and_release_and_a_disabled_one_takes_no_press) {
    send(pointer_action::down, 340, 610);
    send(pointer_action::move, 340, 610);
    send(pointer_action::move, 100, 100);
    send(pointer_action::up, 100, 100);
    // No drag for a move that does not move; the release wherever the pointer is.
    EXPECT_THAT(take_log(), ElementsAre("pad.down", "pad.press", "pad.drag", "pad.up", "pad.release"));

    send(pointer_action::down, 940, 610);
    send(pointer_action::up, 940, 610);
    EXPECT_THAT(take_log(), ElementsAre("under.down", "under.press", "under.up", "under.release"));
    comp<touch_area>("Canvas/Dead").enabled = true;
    send(pointer_action::down, 940, 610);
    send(pointer_action::up, 940, 610);
    EXPECT_THAT(take_log(), ElementsAre("dead.down", "dead.press", "dead.up", "dead.release"));

    send(pointer_action::down, 784, 288);
    send(pointer_action::up, 784, 288);
    EXPECT_THAT(take_log(), ElementsAre("coin.down", "coin.press", "coin.up", "coin.release"));
}

TEST_F(pointer, an_object_destroyed_or_a_scene_changed_while_pressed_hears_no_release) {
    send(pointer_action::down, 340, 610);
    rt.destroy(at("Canvas/Pad"));
    step();
    EXPECT_EQ(rt.pressed_object(), nullptr);
    send(pointer_action::up, 340, 610);
    EXPECT_THAT(take_log(), ElementsAre("pad.down", "pad.press", "pad.disable"));

    write_scene("empty", R"({"objects": []})");
    send(pointer_action::down, 340, 360);
    rt.load_scene("empty");
    step();
    EXPECT_FALSE(rt.pointer_held());
    send(pointer_action::move, 350, 360);
    send(pointer_action::up, 350, 360);
    EXPECT_EQ(rt.pressed_object(), nullptr);
}

} // namespace
} // namespace kr::testing
