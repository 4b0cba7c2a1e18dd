#pragma once

#include "platform/scene/component.h"

namespace kr {

// Operations for the exchange scene's controls and animation events: remove the own object, or play the
// landing sound of "bintang_sfx".
class destroy_uang : public component {
  public:
    void destroy();
    void play_adudio();
};

} // namespace kr
