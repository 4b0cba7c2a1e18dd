#pragma once

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace kr {

// A camera looking down -z. Orthographic: `orthographic_size` is half the visible height in world units.
// Perspective: the visible height at the plane z = 0 follows from `field_of_view` (vertical, degrees).
class camera : public component {
  public:
    bool orthographic = true;
    float orthographic_size = 5.0f;
    float field_of_view = 60.0f;
    color background{0.55f, 0.8f, 0.95f, 1.0f};

    // Width over height of the screen the camera draws to.
    float aspect() const;
    // Visible height at the plane z = 0, in world units.
    float visible_height() const;
};

// The root of on-screen elements: its rectangle fills the camera's visible area at `reference_height`
// canvas units, so canvas units, world units and pixels convert exactly.
class canvas : public component {
  public:
    camera* view = nullptr;
    float reference_height = 720.0f;

    // The runtime lays out before each frame's input and after its updates, and at every load and clone.
    void on_layout() override { fit(); }
    // Sizes and places the canvas for the current screen.
    void fit();
};

} // namespace kr
