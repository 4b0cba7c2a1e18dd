#pragma once

#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace kr {

// Makes a scene object pressable: press, release and drag go to its components.
class touch_area : public component {
  public:
    bool enabled = true;
    // The pressable size around the object's position, for objects without a rectangle (world units).
    vec2 size{1.0f, 1.0f};

    bool takes_pointer() const override { return enabled; }
};

} // namespace kr
