#pragma once

#include <string_view>

namespace kr {

// The diagnostic log: one line on standard error, prefixed with the module that writes it.
void log_line(std::string_view module, std::string_view message);

} // namespace kr
