#pragma once

#include "platform/scene/component.h"

#include <cstdint>
#include <vector>

namespace kr {

class nav_menu;

// An arrow or button that moves its pagers by `kontrol` pages. Named "kanan" it is a next arrow, named
// "kiri" a previous arrow: it is available only while its first pager has a page in that direction. An
// on-screen button (`no_collider`) is then enabled; a tappable picture is drawn and takes taps.
class nav_control : public component {
  public:
    std::vector<kr::nav_menu*> nav_menu;
    std::int32_t kontrol = 0;
    bool untouch = false;
    bool no_collider = false;

    void on_release() override;
    void update() override;
    void control();
};

} // namespace kr
