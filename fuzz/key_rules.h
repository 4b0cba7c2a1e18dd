#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kr::fuzz {

// The score server's key rules written out once more, plainly, for the targets to judge the code by.

// Not empty; no ".", "$", "#", "[", "]", "/"; no ASCII control characters.
inline bool plain_valid_key(std::string_view key) {
    if (key.empty()) {
        return false;
    }
    for (unsigned char c : key) {
        if (c < 32 || c == 127 ||
            std::string_view(".$#[]/").find(static_cast<char>(c)) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// "0", or an optional "-" and digits without a leading zero, in the int32 range.
inline std::optional<std::int32_t> plain_integer_key(std::string_view key) {
    const bool negative = !key.empty() && key[0] == '-';
    const std::string_view digits = key.substr(negative ? 1 : 0);
    if (digits.empty() || digits.size() > 10 || (digits[0] == '0' && (digits.size() > 1 || negative))) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    value = negative ? -value : value;
    if (value < INT32_MIN || value > INT32_MAX) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(value);
}

// The order of an object's members: integer keys first, by number, then the others by their bytes.
struct member_order {
    bool operator()(std::string_view a, std::string_view b) const {
        const std::optional<std::int32_t> x = plain_integer_key(a);
        const std::optional<std::int32_t> y = plain_integer_key(b);
        if (x && y) {
            return *x < *y;
        }
        if (x || y) {
            return x.has_value();
        }
        return a < b;
    }
};

} // namespace kr::fuzz
