#pragma once

#include "platform/controls/graphic.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"

namespace kr {

// Recolours an image and a sprite (either may be absent): `set1` to `color1`, `set2` to `color2`.
class set_color : public component {
  public:
    color color1{};
    color color2{};
    image* gambar = nullptr;
    kr::sprite* sprite = nullptr;

    void set1() { warnai(color1); }
    void set2() { warnai(color2); }

  private:
    void warnai(color warna);
};

} // namespace kr
