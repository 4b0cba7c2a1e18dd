#pragma once

#include "platform/scene/component.h"

#include <string>

namespace kr {

// Hands a web address (the argument the scene binds) to the device, which opens it outside the game.
class open_url : public component {
  public:
    void goto_url(const std::string& url);
};

} // namespace kr
