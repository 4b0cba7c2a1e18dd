#pragma once

#include "platform/json/json_value.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace kr {

// Writes compact JSON (no blanks) into a string, in the order of the calls:
//
//     json_writer w;
//     w.begin_object().key("userName").string(name).key("userScore").number(score).end_object();
//     std::string body = w.take();   // {"userName":"Budi","userScore":120}
//
// The writer puts the commas and colons; it does not check that the calls make a well-formed document.
class json_writer {
  public:
    json_writer& begin_object();
    json_writer& end_object();
    json_writer& begin_array();
    json_writer& end_array();
    json_writer& key(std::string_view name);
    json_writer& string(std::string_view text);
    json_writer& number(std::int64_t value);
    // The shortest text that reads back as the same double, and 0 for -0; NaN and infinities, which JSON
    // cannot hold, are written as null.
    json_writer& number(double value);
    json_writer& boolean(bool value);
    json_writer& null();
    // A value read earlier, written back with its members in their order.
    json_writer& value(json_view value);

    const std::string& text() const { return out_; }
    std::string take();

  private:
    void separate();
    json_writer& open(char bracket);
    json_writer& close(char bracket);
    // Shortest round-trip text, as std::to_chars writes it.
    template <class number_type> json_writer& plain_number(number_type value);
    std::string out_;
    bool need_comma_ = false;
};

// Appends text as a JSON string with its quotes. Quotes, backslashes and control characters are escaped
// (\n, \t, ... or \u00XX); other UTF-8 is kept as it is. Bytes that are not valid UTF-8 become U+FFFD, so
// the result is always valid JSON.
void append_json_string(std::string& out, std::string_view text);

// Whether text is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool is_valid_utf8(std::string_view text);

// A read value written back as compact JSON.
std::string to_json(json_view value);

} // namespace kr
