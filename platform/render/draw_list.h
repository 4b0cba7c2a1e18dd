#pragma once

#include "platform/render/sdl_handles.h"
#include "platform/scene/math.h"

#include <cstdint>
#include <vector>

namespace kr {

// A rectangle in screen pixels, from the top left.
struct pixel_rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    friend bool operator==(const pixel_rect&, const pixel_rect&) = default;
};

enum class draw_op : std::uint8_t {
    fill,    // a rectangle of the colour
    outline, // the edge of a rectangle (a picture that is missing)
    rounded, // a rectangle with round corners of `radius`
    picture, // a texture stretched over the rectangle, tinted
    clip,    // from here on only the rectangle is drawn on
    unclip,  // the whole screen again
};

enum class flip : std::uint8_t { none, horizontal, vertical, both };

struct draw_command {
    draw_op op = draw_op::fill;
    pixel_rect area{};
    color tint{};
    float radius = 0.0f;
    SDL_Texture* texture = nullptr;
    std::uint64_t texture_id = 0;
    bool opaque = false;
    kr::flip mirror = kr::flip::none;

    // Two frames look the same when their commands are equal; textures compare by their numbers.
    bool operator==(const draw_command& o) const {
        return op == o.op && area == o.area && tint == o.tint && radius == o.radius &&
               texture_id == o.texture_id && opaque == o.opaque && mirror == o.mirror;
    }
};

// One frame: the background colour, then the commands in drawing order.
struct draw_list {
    color background{0.0f, 0.0f, 0.0f, 1.0f};
    std::vector<draw_command> commands;
    friend bool operator==(const draw_list&, const draw_list&) = default;
};

// Draws the list. With `software_target` (the surface a software renderer draws on) see-through
// rectangles are blended straight into it, several times faster than SDL's own blending of them.
void run_draw_list(SDL_Renderer* renderer, const draw_list& list, SDL_Surface* software_target);

} // namespace kr
