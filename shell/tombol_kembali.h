#pragma once

#include "platform/scene/component.h"
#include "platform/scene/registry.h"

namespace kr {

// The device's back key (Esc on a keyboard): calls the operations bound to `on_back` while its object is
// shown, such as opening the exit dialog or going back to the menu.
class tombol_kembali : public component {
  public:
    event_bindings on_back;

    void update() override;
};

} // namespace kr
