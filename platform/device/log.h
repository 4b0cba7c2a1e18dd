#pragma once

#include <string>
#include <string_view>

namespace kr {

// The diagnostic log: one line on standard error, prefixed with the module that writes it.
void log_line(std::string_view module, std::string_view message);

// Outside text (a key, an address) as it may appear inside a log line: quoted, cut to 80 bytes, with
// control characters shown as '?', so that it can neither flood the log nor forge a line of its own.
std::string log_excerpt(std::string_view text);

} // namespace kr
