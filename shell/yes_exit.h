#pragma once

#include "platform/scene/component.h"

namespace kr {

// Closes the game: the release of its object, or `Quit` from a control (the "Ya" of the exit dialog).
class yes_exit : public component {
  public:
    void on_release() override { Quit(); }
    void Quit();
};

} // namespace kr
