// The window's events as the runtime sees them, on SDL's dummy video driver (a window that shows nothing).
#include "platform/controls/label.h"
#include "platform/device/resources.h"
#include "platform/render/window.h"

#include "tests/platform/scene/scene_fixture.h"

#include <SDL.h>
#include <gmock/gmock.h>

#include <cstdlib>

namespace kr::testing {
namespace {

using ::testing::ElementsAre;

class window_input : public scene_fixture {
  protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::string error;
        win = window::open({"test", 1280, 720, screen_mode::windowed}, packaged, error);
        ASSERT_NE(win, nullptr) << error;
        load(canvas_scene(
            R"(
            {"name": "Tombol", "position": [-300, 0], "rect": {"size": [200, 100]},
             "components": [{"type": "image"}, {"type": "button", "on_click": [
                 {"target": "Log", "component": "recorder", "operation": "say", "argument": "klik"}]}]},
            {"name": "Nama", "position": [300, 0], "rect": {"size": [300, 80]},
             "components": [{"type": "input_field"}]})",
            R"({"name": "Log", "components": [{"type": "recorder", "tag": "log", "log_updates": false}]})"));
        step();
        take_log();
    }
    void TearDown() override {
        win.reset();
        unsetenv("SDL_VIDEODRIVER");
    }
    // The events go through the window into the runtime, and one frame runs.
    window_state send(std::initializer_list<SDL_Event> events) {
        for (SDL_Event e : events) {
            SDL_PushEvent(&e);
        }
        const window_state state = win->pump_events(rt);
        step();
        return state;
    }
    static SDL_Event mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event key_press(SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        return e;
    }

    resources packaged{KR_SOURCE_DIR};
    std::unique_ptr<window> win;
};

TEST_F(window_input, a_mouse_click_on_a_button_clicks_it) {
    send({mouse(SDL_MOUSEBUTTONDOWN, 340, 360)});
    EXPECT_EQ(rt.pressed_object(), &at("Canvas/Tombol"));
    send({mouse(SDL_MOUSEBUTTONUP, 340, 360)});
    EXPECT_THAT(take_log(), ElementsAre("log.say klik"));
    // Other buttons of the mouse do nothing.
    SDL_Event right = mouse(SDL_MOUSEBUTTONDOWN, 340, 360);
    right.button.button = SDL_BUTTON_RIGHT;
    send({right});
    EXPECT_FALSE(rt.pointer_held());
}

TEST_F(window_input, the_first_finger_plays_and_a_second_one_is_ignored) {
    // Fingers come in fractions of the window: (0.265, 0.5) is the button's centre at 1280 × 720.
    send({finger(SDL_FINGERDOWN, 7, 340.0f / 1280.0f, 0.5f), finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f)});
    EXPECT_TRUE(rt.pointer_held());
    EXPECT_FLOAT_EQ(rt.pointer_position().x, 340.0f);
    EXPECT_FLOAT_EQ(rt.pointer_position().y, 360.0f);
    send({finger(SDL_FINGERUP, 8, 0.9f, 0.9f)});
    EXPECT_TRUE(rt.pointer_held());
    send({finger(SDL_FINGERUP, 7, 340.0f / 1280.0f, 0.5f)});
    EXPECT_FALSE(rt.pointer_held());
    EXPECT_THAT(take_log(), ElementsAre("log.say klik"));
}

TEST_F(window_input, keys_wheel_and_quit_reach_the_runtime) {
    struct row {
        SDL_Keycode sym;
        key k;
    };
    for (const row r : {row{SDLK_ESCAPE, key::back},
                        {SDLK_AC_BACK, key::back},
                        {SDLK_RETURN, key::enter},
                        {SDLK_KP_ENTER, key::enter},
                        {SDLK_BACKSPACE, key::backspace},
                        {SDLK_LEFT, key::left},
                        {SDLK_DOWN, key::down},
                        {SDLK_0, key::digit_0},
                        {SDLK_7, key::digit_7},
                        {SDLK_KP_5, key::digit_5},
                        {SDLK_KP_0, key::digit_0}}) {
        send({key_press(r.sym)});
        EXPECT_TRUE(rt.key_down(r.k)) << SDL_GetKeyName(r.sym);
    }
    // Held keys repeat only where repeating makes sense.
    send({key_press(SDLK_BACKSPACE, 1)});
    EXPECT_TRUE(rt.key_down(key::backspace));
    send({key_press(SDLK_ESCAPE, 1)});
    EXPECT_FALSE(rt.key_down(key::back));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = 2.0f;
    send({wheel});
    EXPECT_FLOAT_EQ(rt.scroll_delta(), 2.0f);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(send({quit}), window_state::closed);
}

TEST_F(window_input, typing_goes_to_the_focused_field_and_digits_stay_text) {
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "Budi", sizeof text.text.text);
    // Nothing has the keyboard yet: typed text goes nowhere.
    send({text});
    send({mouse(SDL_MOUSEBUTTONDOWN, 940, 360), mouse(SDL_MOUSEBUTTONUP, 940, 360)});
    ASSERT_EQ(rt.focus(), at("Canvas/Nama").get<input_field>());
    // Text input is on from the next pump.
    send({});
    EXPECT_TRUE(SDL_IsTextInputActive());
    SDL_strlcpy(text.text.text, "Budi7", sizeof text.text.text);
    send({text, key_press(SDLK_7)});
    EXPECT_FALSE(rt.key_down(key::digit_7));
    EXPECT_EQ(at("Canvas/Nama").get<input_field>()->text, "Budi7");
    send({key_press(SDLK_BACKSPACE)});
    EXPECT_EQ(at("Canvas/Nama").get<input_field>()->text, "Budi");
    send({key_press(SDLK_RETURN)});
    EXPECT_EQ(rt.focus(), nullptr);
    send({});
    EXPECT_FALSE(SDL_IsTextInputActive());
}

} // namespace
} // namespace kr::testing
