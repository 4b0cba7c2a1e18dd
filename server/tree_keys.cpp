#include "server/tree_keys.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <numeric>

namespace kr {

namespace {

constexpr char integer_tag = '\x01';
constexpr char text_tag = '\x02';
constexpr std::size_t integer_size = 5;

} // namespace

bool valid_key(std::string_view key) {
    if (key.empty()) {
        return false;
    }
    for (char ch : key) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F || c == '.' || c == '$' || c == '#' || c == '[' || c == ']' || c == '/') {
            return false;
        }
    }
    return true;
}

bool append_key_path(std::string_view text, tree_path& out) {
    return for_each_segment(text, [&](std::string_view key) {
        out.emplace_back(key);
        return valid_key(key);
    });
}

std::size_t path_bytes(const tree_path& path) {
    std::size_t bytes = path.empty() ? 0 : path.size() - 1;
    for (const std::string& key : path) {
        bytes += key.size();
    }
    return bytes;
}

std::optional<std::pair<std::size_t, std::size_t>>
overlapping_paths(std::span<const tree_path* const> paths) {
    std::vector<std::size_t> order(paths.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return *paths[a] < *paths[b]; });
    for (std::size_t i = 1; i < order.size(); ++i) {
        const tree_path& above = *paths[order[i - 1]];
        const tree_path& below = *paths[order[i]];
        if (above.size() <= below.size() && std::equal(above.begin(), above.end(), below.begin())) {
            return std::minmax(order[i - 1], order[i]);
        }
    }
    return std::nullopt;
}

void append_encoded_key(std::string& out, std::string_view key) {
    if (std::optional<std::int32_t> number = integer_key(key)) {
        std::uint32_t bits = static_cast<std::uint32_t>(*number) ^ 0x80000000u;
        out.push_back(integer_tag);
        for (int shift = 24; shift >= 0; shift -= 8) {
            out.push_back(static_cast<char>((bits >> shift) & 0xFF));
        }
        return;
    }
    out.push_back(text_tag);
    out.append(key);
    out.push_back('\0');
}

std::string encode_path(const tree_path& path) {
    std::string out;
    for (const std::string& key : path) {
        append_encoded_key(out, key);
    }
    return out;
}

bool take_encoded_key(std::string_view& encoded, std::string_view& key) {
    if (encoded.empty()) {
        return false;
    }
    std::size_t length = 0;
    if (encoded.front() == integer_tag) {
        length = integer_size;
        if (encoded.size() < length) {
            return false;
        }
    } else if (encoded.front() == text_tag) {
        std::size_t end = encoded.find('\0', 1);
        if (end == std::string_view::npos) {
            return false;
        }
        length = end + 1;
    } else {
        return false;
    }
    key = encoded.substr(0, length);
    encoded.remove_prefix(length);
    return true;
}

void append_decoded_key(std::string& out, std::string_view encoded_key) {
    if (encoded_key.front() == integer_tag) {
        std::uint32_t bits = 0;
        for (std::size_t i = 1; i < integer_size; ++i) {
            bits = (bits << 8) | static_cast<unsigned char>(encoded_key[i]);
        }
        char digits[12];
        auto result =
            std::to_chars(digits, digits + sizeof digits, static_cast<std::int32_t>(bits ^ 0x80000000u));
        out.append(digits, result.ptr);
        return;
    }
    out.append(encoded_key.substr(1, encoded_key.size() - 2));
}

} // namespace kr
