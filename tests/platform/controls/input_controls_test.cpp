// Input fields and sliders: typing, limits, focus and values.
#include "platform/controls/label.h"
#include "platform/controls/slider.h"

#include "tests/platform/scene/scene_fixture.h"

#include <gmock/gmock.h>

namespace kr::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class input_controls : public scene_fixture {
  protected:
    // At 1280 × 720 canvas units are pixels: the field spans x 440–840 and y 160–240 on the screen, the
    // slider x 440–840 and y 500–540.
    void SetUp() override {
        load(canvas_scene(
            R"(
            {"name": "Name", "position": [0, 160], "rect": {"size": [400, 80]},
             "components": [{"type": "input_field", "character_limit": 6,
                             "on_change": [{"target": "Form", "component": "recorder", "operation": "say"}],
                             "on_end_edit": [{"target": "Form", "component": "recorder", "operation": "say"}]}]},
            {"name": "Volume", "position": [0, -160], "rect": {"size": [400, 40]},
             "components": [{"type": "slider", "value": 0.5,
                             "on_value_changed": [{"target": "Form", "component": "recorder", "operation": "level"}],
                             "on_release": [{"target": "Form", "component": "recorder", "operation": "level"}]}]})",
            R"({"name": "Form", "components": [{"type": "recorder", "tag": "form", "log_updates": false}]})"));
        step();
        take_log();
    }
    input_field& field() { return comp<input_field>("Canvas/Name"); }
    slider& volume() { return comp<slider>("Canvas/Volume"); }
    void tap(float x, float y) {
        send(pointer_action::down, x, y);
        send(pointer_action::up, x, y);
    }
    void type(std::string_view text) {
        rt.queue_text(text);
        step();
    }
    void press_key(key k) {
        rt.queue_key(k);
        step();
    }
};

TEST_F(input_controls, a_focused_field_takes_typed_text_and_backspace_removes_whole_characters) {
    type("abc");
    EXPECT_EQ(field().text, "");
    tap(640, 200);
    EXPECT_TRUE(field().focused());
    type("Rp");
    // é is two bytes, € three, 🙂 four: each is one character.
    type("é€🙂");
    EXPECT_EQ(field().text, "Rpé€🙂");
    press_key(key::backspace);
    EXPECT_EQ(field().text, "Rpé€");
    press_key(key::backspace);
    press_key(key::backspace);
    press_key(key::backspace);
    press_key(key::backspace);
    press_key(key::backspace);
    EXPECT_EQ(field().text, "");
    EXPECT_THAT(take_log(), ElementsAre("form.say Rp", "form.say Rpé€🙂", "form.say Rpé€",
                                        "form.say Rpé", "form.say Rp", "form.say R", "form.say "));
}

TEST_F(input_controls, the_character_limit_counts_characters_not_bytes) {
    tap(640, 200);
    type("ñandú");
    type("ñandú");
    EXPECT_EQ(field().text, "ñandúñ");
    type("x");
    EXPECT_EQ(field().text, "ñandúñ");
    // Replacing the text as a script does obeys the same limit.
    field().set_text("🙂🙂🙂🙂🙂🙂🙂🙂");
    EXPECT_EQ(field().text, "🙂🙂🙂🙂🙂🙂");
    EXPECT_THAT(take_log(),
                ElementsAre("form.say ñandú", "form.say ñandúñ", "form.say 🙂🙂🙂🙂🙂🙂"));
}

TEST_F(input_controls, enter_ends_the_edit_and_line_breaks_never_enter_the_text) {
    tap(640, 200);
    type("5\n0\r0");
    EXPECT_EQ(field().text, "500");
    rt.queue_key(key::enter);
    rt.queue_text("0");
    step();
    EXPECT_FALSE(field().focused());
    EXPECT_THAT(take_log(), ElementsAre("form.say 500", "form.say 5000", "form.say 5000"));
    type("1");
    EXPECT_EQ(field().text, "5000");
}

TEST_F(input_controls,
       focus_goes_with_a_press_elsewhere_and_never_comes_to_a_field_that_is_not_interactable) {
    tap(640, 200);
    tap(100, 100);
    EXPECT_FALSE(field().focused());
    type("x");
    field().interactable = false;
    tap(640, 200);
    EXPECT_FALSE(field().focused());
    EXPECT_EQ(rt.hit_test({640, 200}), nullptr);
    field().interactable = true;
    tap(640, 200);
    at("Canvas/Name").set_active(false);
    EXPECT_EQ(rt.focus(), nullptr);
    EXPECT_EQ(field().text, "");
}

TEST_F(input_controls, a_slider_follows_the_pointer_from_0_at_its_left_to_1_at_its_right) {
    send(pointer_action::down, 540, 520);
    EXPECT_FLOAT_EQ(volume().value, 0.25f);
    send(pointer_action::move, 740, 600);
    EXPECT_FLOAT_EQ(volume().value, 0.75f);
    send(pointer_action::move, 2000, 520);
    EXPECT_FLOAT_EQ(volume().value, 1.0f);
    send(pointer_action::up, 2000, 520);
    EXPECT_THAT(take_log(), ElementsAre("form.level 0.250000", "form.level 0.750000", "form.level 1.000000",
                                        "form.level 1.000000"));

    // Setting the value it has already reports nothing; values beyond the ends are clamped.
    volume().set_value(1.0f);
    volume().set_value(-3.0f);
    EXPECT_FLOAT_EQ(volume().value, 0.0f);
    volume().interactable = false;
    send(pointer_action::down, 540, 520);
    send(pointer_action::up, 540, 520);
    EXPECT_FLOAT_EQ(volume().value, 0.0f);
    EXPECT_THAT(take_log(), ElementsAre("form.level 0.000000"));
}

} // namespace
} // namespace kr::testing
