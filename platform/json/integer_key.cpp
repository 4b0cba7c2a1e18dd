#include "platform/json/integer_key.h"

#include <charconv>
#include <cstddef>

namespace kr {

std::optional<std::int32_t> integer_key(std::string_view key) {
    std::size_t digits = (!key.empty() && key.front() == '-') ? 1 : 0;
    if (key.size() == digits || key.size() - digits > 10) {
        return std::nullopt;
    }
    if (key[digits] == '0' && (key.size() > digits + 1 || digits == 1)) {
        return std::nullopt;
    }
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), value);
    if (error != std::errc() || end != key.data() + key.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace kr
