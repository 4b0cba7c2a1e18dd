#pragma once

#include "platform/scene/component.h"

#include <cstdint>

namespace kr {

// A banknote button of the shopping game's tray: the denomination it stands for.
class tombol_uang_ar : public component {
  public:
    std::int32_t uang = 0;
};

} // namespace kr
