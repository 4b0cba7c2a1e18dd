#pragma once

#include "platform/ads/ad_format.h"
#include "platform/ads/ad_unit.h"
#include "platform/scene/handle.h"
#include "platform/scene/registry.h"

#include <functional>
#include <random>
#include <string>

namespace kr {

class object;
class label;
class scene_runtime;

// The SDK's pictures are plain scene objects with the runtime's controls, under one root object kept
// across scenes, so they draw over every scene and take presses like everything else. Every picture says
// in friendly words that it is a test ad ("Iklan contoh"), never a unit identifier a child cannot read.
inline constexpr const char* picture_root_name = "sdk_iklan";
// The SDK's screen is this many units high, as wide as the window's shape allows.
inline constexpr float picture_units_high = 720.0f;

// Gives the binding that a button of a picture calls when it is clicked.
using press_binder = std::function<binding(component& button, picture_action action)>;

enum class full_screen_kind : std::uint8_t { interstitial, rewarded_video };

// The question in front of an advertiser's link: "Berapa 7 × 8?", both factors from 6 to 9, answered on
// number buttons. Hidden until the link is pressed.
struct grown_up_gate {
    handle<object> root;
    handle<label> question;
    handle<label> typed;
    int left = 0;
    int right = 0;
    std::string answer;
};

struct full_screen_picture {
    handle<object> root;
    grown_up_gate gate;
    // The rewarded video's progress bar and the seconds left before the reward.
    handle<object> progress_fill;
    handle<label> countdown;
};

// The root of every picture, made (and kept across scenes) by the first call.
object& make_picture_root(scene_runtime& runtime);

// A banner, hidden until it is shown: the whole strip is its button, marked as a test ad (the unit it
// stands for is the SDK's business, never shown to the child).
handle<object> make_banner_picture(object& root, ad_size size, ad_position position,
                                   const press_binder& bind);
// The height the SDK gives a smart banner on a screen that many units high.
float smart_banner_height(float screen_units_high);

// A full-screen ad, shown at once: a backdrop that takes every press, the test mark, the advertiser's link
// and the close button named "tutup".
full_screen_picture make_full_screen_picture(object& root, full_screen_kind kind, const press_binder& bind);
// Moves the rewarded video's progress bar to a fraction from 0 to 1.
void show_progress(const full_screen_picture& picture, double fraction, int seconds_left);

// Takes a picture off the screen at once and destroys it at the end of the frame; the handle is cleared.
void remove_picture(handle<object>& picture);

// A press that belongs to the gate: the advertiser's link shows it with a question other than the one
// before, a number button types a digit, the way back closes it. True only when a typed answer as long as
// the product is the right one: the grown-up goes on to the advertiser, and the gate closes. A wrong
// answer closes the gate and opens nothing.
bool gate_pressed(grown_up_gate& gate, picture_action action, std::minstd_rand& draws);
// A new picture of an ad that keeps the question its last one asked, so that the next is another.
full_screen_picture keeping_question(const full_screen_picture& before, full_screen_picture made);

} // namespace kr
