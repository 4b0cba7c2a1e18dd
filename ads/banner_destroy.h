#pragma once

#include "platform/scene/component.h"

namespace kr {

// Takes the banner away, whatever "ads" holds: when it starts (`onload`), when its object is pressed,
// every frame (`loop`), or through `destroy_banner`.
class banner_destroy : public component {
  public:
    bool onload = false;
    bool loop = false;

    void start() override;
    void on_press() override;
    void update() override;
    void destroy_banner();
};

} // namespace kr
