#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kr {

// A key that is a 32-bit integer in its plain form ("0", "42", "-7"; not "007", "-0" or "+1"). Firebase
// and the score server give such keys first in an object, in numeric order; all others follow in byte
// order.
std::optional<std::int32_t> integer_key(std::string_view key);

} // namespace kr
