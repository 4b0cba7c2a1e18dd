#pragma once

#include <string>

namespace kr {

// The game has stopped (a scene file error, a quit, no window): the page shows why over the canvas
// instead of a still picture; "" for a quit.
void page_stopped(const std::string& why);

} // namespace kr
