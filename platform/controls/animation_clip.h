#pragma once

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kr {

// A fault in an animation file; the message names the place ("states[0].tracks[1].keys[2]") and what was
// expected.
struct animation_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class track_property : std::uint8_t {
    position, // x, y (and z): an on-screen element's offset from its anchor, as in scene files
    scale,    // one number for all axes, or x, y, z
    color,    // r, g, b (and a) from 0 to 1, or a "#rrggbb" text
    alpha,    // the alpha of every graphic on the object and under it
    active,   // 1 shows the object, 0 hides it; it does not blend
};

struct track_key {
    float time = 0.0f;
    std::array<float, 4> value{};
};

struct animation_track {
    std::string path; // "" for the player's own object, else a path of child names below it
    track_property property = track_property::scale;
    // How many numbers each key holds.
    std::size_t width = 1;
    std::vector<track_key> keys;
};

// An operation called when the playhead passes `time`.
struct animation_event {
    float time = 0.0f;
    std::string path;
    std::string component;
    std::string operation;
    nlohmann::ordered_json argument;
};

struct animation_state {
    std::string name;
    float duration = 0.0f;
    bool loop = false;
    std::vector<animation_track> tracks;
    std::vector<animation_event> events;
};

struct animation_clip {
    std::vector<animation_state> states;

    // The state of that name; the first state for an empty name; null when there is none.
    const animation_state* find(std::string_view name) const;
};

// Reads an animation file. Throws animation_error.
animation_clip parse_animation(std::string_view text);

// A track's value at `time`: linear between its keys, the first key's before them and the last key's
// after them; the active flag steps at each key instead.
std::array<float, 4> sample(const animation_track& track, float time);

} // namespace kr
