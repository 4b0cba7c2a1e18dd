#pragma once

#include <cstdint>

namespace kr {

// Keys the game listens to; the window maps the keyboard onto these.
enum class key : std::uint8_t {
    back,
    enter,
    backspace,
    left,
    right,
    up,
    down,
    digit_0,
    digit_1,
    digit_2,
    digit_3,
    digit_4,
    digit_5,
    digit_6,
    digit_7,
    digit_8,
    digit_9,
    count
};

enum class pointer_action : std::uint8_t { down, up, move };

struct pointer_event {
    pointer_action action = pointer_action::move;
    float x = 0.0f;
    float y = 0.0f;
};

} // namespace kr
