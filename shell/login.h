#pragma once

#include "platform/scene/component.h"

namespace kr {

// Kept for scenes that carry it; it does nothing.
class login : public component {};

} // namespace kr
