#pragma once

#include "platform/scene/component.h"
#include "platform/scene/registry.h"

#include <string>

namespace kr {

// Hands a web address (the argument the scene binds) to the device, which opens it outside the game.
class open_url : public component {
  public:
    void goto_url(const std::string& url);
};

// Closes the game: the release of its object, or `Quit` from a control (the "Ya" of the exit dialog).
class yes_exit : public component {
  public:
    void on_release() override { Quit(); }
    void Quit();
};

// The device's back key (Esc on a keyboard): calls the operations bound to `on_back` while its object is
// shown, such as opening the exit dialog or going back to the menu.
class tombol_kembali : public component {
  public:
    event_bindings on_back;

    void update() override;
};

} // namespace kr
