#pragma once

#include "platform/scene/component.h"
#include "platform/scene/math.h"

#include <string>

namespace kr {

// A picture filling the object's rectangle; `sprite` names an image under assets/images (no extension
// needed). With no sprite it is a plain rectangle of its colour.
class image : public component {
  public:
    std::string sprite;
    color tint{};
    bool preserve_aspect = false;
    // Covers the whole rectangle keeping the picture's shape, cut off where it overflows (backgrounds on
    // screens of any shape). Wins over `preserve_aspect`.
    bool cover = false;
    // Takes presses, so that what lies under it (a panel over the menu) is not pressed.
    bool raycast_target = false;

    bool takes_pointer() const override { return raycast_target; }
};

// A picture placed in the world, without a rectangle: `size` in world units around the object's position.
class sprite : public component {
  public:
    std::string picture;
    color tint{};
    vec2 size{1.0f, 1.0f};
    // Clear: the sprite is not drawn, while its object stays active.
    bool enabled = true;
};

// A flat 3D mesh drawn as a box of its material's colour.
class mesh : public component {
  public:
    color material_color{};
    vec2 size{1.0f, 1.0f};
};

} // namespace kr
