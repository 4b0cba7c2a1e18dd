#include "platform/json/json_writer.h"

#include <charconv>
#include <cmath>

namespace kr {

namespace {

// The length of the valid UTF-8 sequence at the start of s, or 0 when it is not one.
std::size_t utf8_sequence_length(std::string_view s) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char c = byte(0);
    auto continuation = [&](std::size_t i) { return i < s.size() && (byte(i) & 0xC0) == 0x80; };
    if (c >= 0xC2 && c <= 0xDF) {
        return continuation(1) ? 2 : 0;
    }
    if (c >= 0xE0 && c <= 0xEF) {
        if (!continuation(1) || !continuation(2)) {
            return 0;
        }
        // No overlong forms, no UTF-16 surrogates.
        if ((c == 0xE0 && byte(1) < 0xA0) || (c == 0xED && byte(1) > 0x9F)) {
            return 0;
        }
        return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        if (!continuation(1) || !continuation(2) || !continuation(3)) {
            return 0;
        }
        if ((c == 0xF0 && byte(1) < 0x90) || (c == 0xF4 && byte(1) > 0x8F)) {
            return 0;
        }
        return 4;
    }
    return 0;
}

} // namespace

bool is_valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = utf8_sequence_length(text.substr(i));
        if (length == 0) {
            return false;
        }
        i += length;
    }
    return true;
}

void append_json_string(std::string& out, std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    out.push_back('"');
    std::size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            std::size_t run = i + 1;
            while (run < text.size()) {
                unsigned char d = static_cast<unsigned char>(text[run]);
                if (d < 0x20 || d >= 0x80 || d == '"' || d == '\\') {
                    break;
                }
                ++run;
            }
            out.append(text.data() + i, run - i);
            i = run;
            continue;
        }
        if (c >= 0x80) {
            std::size_t length = utf8_sequence_length(text.substr(i));
            if (length == 0) {
                out.append("\xEF\xBF\xBD");
                ++i;
            } else {
                out.append(text.data() + i, length);
                i += length;
            }
            continue;
        }
        ++i;
        switch (c) {
        case '"':
            out.append("\\\"");
            break;
        case '\\':
            out.append("\\\\");
            break;
        case '\b':
            out.append("\\b");
            break;
        case '\f':
            out.append("\\f");
            break;
        case '\n':
            out.append("\\n");
            break;
        case '\r':
            out.append("\\r");
            break;
        case '\t':
            out.append("\\t");
            break;
        default:
            out.append("\\u00");
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        }
    }
    out.push_back('"');
}

void json_writer::separate() {
    if (need_comma_) {
        out_.push_back(',');
    }
    need_comma_ = true;
}

json_writer& json_writer::open(char bracket) {
    separate();
    out_.push_back(bracket);
    need_comma_ = false;
    return *this;
}

json_writer& json_writer::close(char bracket) {
    out_.push_back(bracket);
    need_comma_ = true;
    return *this;
}

json_writer& json_writer::begin_object() {
    return open('{');
}
json_writer& json_writer::end_object() {
    return close('}');
}
json_writer& json_writer::begin_array() {
    return open('[');
}
json_writer& json_writer::end_array() {
    return close(']');
}

json_writer& json_writer::key(std::string_view name) {
    separate();
    append_json_string(out_, name);
    out_.push_back(':');
    need_comma_ = false;
    return *this;
}

json_writer& json_writer::string(std::string_view text) {
    separate();
    append_json_string(out_, text);
    return *this;
}

template <class number_type> json_writer& json_writer::plain_number(number_type value) {
    separate();
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, result.ptr);
    return *this;
}

json_writer& json_writer::number(std::int64_t value) {
    return plain_number(value);
}

json_writer& json_writer::number(double value) {
    if (!std::isfinite(value)) {
        return null();
    }
    // -0 is written as 0, as JSON.stringify does: "-0" would read back as the integer 0 and be written
    // differently the next time.
    return plain_number(value == 0 ? 0.0 : value);
}

json_writer& json_writer::boolean(bool value) {
    separate();
    out_.append(value ? "true" : "false");
    return *this;
}

json_writer& json_writer::null() {
    separate();
    out_.append("null");
    return *this;
}

json_writer& json_writer::value(json_view value) {
    switch (value.kind()) {
    case json_kind::null:
        return null();
    case json_kind::boolean:
        return boolean(value.as_bool());
    case json_kind::integer:
        return number(value.as_int());
    case json_kind::floating:
        return number(value.as_double());
    case json_kind::string:
        return string(value.as_string());
    case json_kind::array:
        begin_array();
        for (std::size_t i = 0; i < value.size(); ++i) {
            this->value(value.at(i));
        }
        return end_array();
    case json_kind::object:
        begin_object();
        for (json_member m : value.members()) {
            key(m.key).value(m.value);
        }
        return end_object();
    }
    return *this;
}

std::string json_writer::take() {
    need_comma_ = false;
    return std::move(out_);
}

std::string to_json(json_view value) {
    return json_writer().value(value).take();
}

} // namespace kr
