#include "server/value_order.h"

#include <bit>
#include <charconv>
#include <cstdint>

namespace kr {

namespace {

enum tag : char { null_tag = 1, false_tag, true_tag, number_tag, string_tag, object_tag };

// A double's bits turned so that unsigned byte order is numeric order: negative numbers flipped whole,
// others with the sign bit set.
void append_number(std::string& out, double number) {
    if (number == 0) {
        number = 0; // -0 and 0 are one value
    }
    std::uint64_t bits = std::bit_cast<std::uint64_t>(number);
    bits = (bits & 0x8000000000000000ull) != 0 ? ~bits : bits | 0x8000000000000000ull;
    for (int shift = 56; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((bits >> shift) & 0xFF));
    }
}

} // namespace

std::string value_order_key(json_view value) {
    std::string out;
    switch (value.kind()) {
    case json_kind::null:
        out.push_back(null_tag);
        break;
    case json_kind::boolean:
        out.push_back(value.as_bool() ? true_tag : false_tag);
        break;
    case json_kind::integer:
    case json_kind::floating:
        out.push_back(number_tag);
        append_number(out, value.as_double());
        break;
    case json_kind::string:
        out.push_back(string_tag);
        out.append(value.as_string());
        break;
    case json_kind::array:
    case json_kind::object:
        out.push_back(value.size() == 0 ? null_tag : object_tag);
        break;
    }
    return out;
}

std::string leaf_order_key(std::string_view leaf_json) {
    // Leaves are written by the server in compact form: numbers and literals need no parser.
    if (leaf_json == "true" || leaf_json == "false") {
        return std::string(1, leaf_json == "true" ? true_tag : false_tag);
    }
    double number = 0;
    const char* end = leaf_json.data() + leaf_json.size();
    if (!leaf_json.empty() && leaf_json.front() != '"' &&
        std::from_chars(leaf_json.data(), end, number).ptr == end) {
        std::string out(1, number_tag);
        append_number(out, number);
        return out;
    }
    json_read_result read = read_json(std::string(leaf_json), 1);
    return read.ok() ? value_order_key(read.document().root()) : object_order_key();
}

std::string null_order_key() {
    return std::string(1, null_tag);
}

std::string object_order_key() {
    return std::string(1, object_tag);
}

} // namespace kr
