#pragma once

#include "platform/json/integer_key.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kr {

// The keys of the score server's tree follow Firebase's rules, and so does the order in which the members
// of an object are answered.
constexpr std::size_t max_path_bytes = 768;
constexpr std::size_t max_path_depth = 32;

using tree_path = std::vector<std::string>;

// Not empty; no ".", "$", "#", "[", "]", "/"; no ASCII control characters (0-31, 127).
bool valid_key(std::string_view key);

// Calls each(key) for every non-empty key of text split at "/" ("a//b/" gives a and b), until it
// returns false; false then.
template <class handler> bool for_each_segment(std::string_view text, handler&& each) {
    while (!text.empty()) {
        std::size_t slash = text.find('/');
        std::string_view key = text.substr(0, slash);
        text = slash == std::string_view::npos ? std::string_view() : text.substr(slash + 1);
        if (!key.empty() && !each(key)) {
            return false;
        }
    }
    return true;
}

// Appends the keys of "a/b/c" (empty segments skipped) to out; false when one breaks valid_key().
bool append_key_path(std::string_view text, tree_path& out);

// Two of the paths where one is the other or lies below it, as their indexes (the lower first); nothing
// when no two overlap. Sorted, a path is followed by everything below it, so only neighbours are compared.
std::optional<std::pair<std::size_t, std::size_t>> overlapping_paths(std::span<const tree_path* const> paths);

// The length of a path written as "a/b/c", which is what the 768-byte limit counts.
std::size_t path_bytes(const tree_path& path);

// Keys are stored in an encoded form whose byte order is that member order, and in which a path's
// encoding is a prefix of the encodings of everything below it: an integer key is 0x01 and the number in
// four bytes (sign bit flipped, big-endian), any other key is 0x02, its bytes and 0x00 (keys never hold
// a 0x00 byte).
void append_encoded_key(std::string& out, std::string_view key);
std::string encode_path(const tree_path& path);

// Everything below an encoded path, and the path itself, lies in [path, path + 0x03).
constexpr char after_subtree = '\x03';

// Splits the first key off an encoded path; false when the rest is malformed.
bool take_encoded_key(std::string_view& encoded, std::string_view& key);
// The key as text, from its encoded form as take_encoded_key gives it.
void append_decoded_key(std::string& out, std::string_view encoded_key);

} // namespace kr
