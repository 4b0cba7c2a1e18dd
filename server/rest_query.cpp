#include "server/rest_query.h"

#include "platform/json/json_value.h"
#include "platform/json/json_writer.h"

#include <charconv>

namespace kr {

namespace {

bool is_primitive(std::string_view json) {
    json_read_result read = read_json(std::string(json), 1);
    if (!read.ok()) {
        return false;
    }
    json_view value = read.document().root();
    return !value.is_array() && !value.is_object();
}

std::optional<std::uint64_t> positive_integer(std::string_view text) {
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value == 0) {
        return std::nullopt;
    }
    return value;
}

// "30s", "250ms", "1min": at most 15 minutes, as Firebase allows.
bool valid_timeout(std::string_view text) {
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    std::string_view unit(end, static_cast<std::size_t>(text.data() + text.size() - end));
    if (error != std::errc() || end == text.data()) {
        return false;
    }
    std::uint64_t ms = unit == "ms" ? value : unit == "s" ? value * 1000 : unit == "min" ? value * 60000 : 0;
    return ms > 0 && ms <= 15 * 60000 && value <= 15 * 60000;
}

// Letters, digits and the given others only, at most max bytes, not empty.
bool made_of(std::string_view text, std::string_view others, std::size_t max) {
    if (text.empty() || text.size() > max) {
        return false;
    }
    for (char c : text) {
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letter && others.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

// A JavaScript name (or a dotted path of names) for JSONP.
bool valid_callback(std::string_view name) {
    return made_of(name, "_$.", 128) && !(name.front() >= '0' && name.front() <= '9');
}

// A file name for Content-Disposition.
bool valid_download(std::string_view name) {
    return made_of(name, "_-.", 255);
}

std::string read_order_by(const std::string& json, rest_query& query) {
    const std::string invalid = "orderBy must be a valid JSON encoded path";
    json_read_result read = read_json(json, 1);
    if (!read.ok() || !read.document().root().is_string()) {
        return invalid;
    }
    std::string_view name = read.document().root().as_string();
    if (name == "$key") {
        query.order_by = rest_query::order::key;
    } else if (name == "$value") {
        query.order_by = rest_query::order::value;
    } else if (name == "$priority") {
        return "orderBy=\"$priority\" is not supported: this server keeps no priorities";
    } else {
        query.order_by = rest_query::order::child;
        query.order_child.clear();
        if (!append_key_path(name, query.order_child) || !is_valid_utf8(name)) {
            return invalid;
        }
        if (query.order_child.empty() || query.order_child.size() > max_path_depth) {
            return invalid;
        }
    }
    return "";
}

} // namespace

bool percent_decode(std::string_view raw, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c == '%') {
            unsigned byte = 0;
            const char* digits = raw.data() + i + 1;
            if (i + 2 >= raw.size() || std::from_chars(digits, digits + 2, byte, 16).ptr != digits + 2) {
                return false;
            }
            out.push_back(static_cast<char>(byte));
            i += 2;
        } else {
            out.push_back(c);
        }
    }
    return true;
}

std::string parse_rest_query(std::string_view text, rest_query& query) {
    std::string name;
    std::string value;
    while (!text.empty()) {
        std::size_t amp = text.find('&');
        std::string_view pair = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        if (pair.empty()) {
            continue;
        }
        std::size_t eq = pair.find('=');
        if (!percent_decode(pair.substr(0, eq), name) ||
            !percent_decode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1), value)) {
            return "Invalid query parameter: a broken percent escape";
        }
        if (name == "print") {
            if (value == "pretty") {
                query.print = rest_query::print_mode::pretty;
            } else if (value == "silent") {
                query.print = rest_query::print_mode::silent;
            } else {
                return "print must be either 'pretty' or 'silent'";
            }
        } else if (name == "shallow") {
            if (value != "true" && value != "false") {
                return "shallow must be either 'true' or 'false'";
            }
            query.shallow = value == "true";
        } else if (name == "orderBy") {
            if (std::string error = read_order_by(value, query); !error.empty()) {
                return error;
            }
        } else if (name == "startAt" || name == "endAt" || name == "equalTo") {
            if (!is_primitive(value)) {
                return name + " must be a valid JSON primitive: a string, a number, true, false or null";
            }
            (name == "startAt" ? query.start_at : name == "endAt" ? query.end_at : query.equal_to) = value;
        } else if (name == "limitToFirst" || name == "limitToLast") {
            std::optional<std::uint64_t> limit = positive_integer(value);
            if (!limit) {
                return name + " must be a positive integer";
            }
            (name == "limitToFirst" ? query.limit_first : query.limit_last) = limit;
        } else if (name == "format") {
            if (value != "export") {
                return "format must be 'export'";
            }
            query.export_format = true;
        } else if (name == "download") {
            if (!valid_download(value)) {
                return "download must be a file name of letters, digits, '-', '_' and '.'";
            }
            query.download = value;
        } else if (name == "callback") {
            if (!valid_callback(value)) {
                return "callback must be a JavaScript function name";
            }
            query.callback = value;
        } else if (name == "timeout") {
            if (!valid_timeout(value)) {
                return "timeout must be a number followed by ms, s or min, at most 15min";
            }
        } else if (name == "writeSizeLimit") {
            if (value != "tiny" && value != "small" && value != "medium" && value != "large" &&
                value != "unlimited") {
                return "writeSizeLimit must be one of tiny, small, medium, large or unlimited";
            }
        } else if (name == "x-http-method-override") {
            query.method_override = value;
        } else if (name == "auth") {
            query.auth = value;
        }
        // access_token (a Google OAuth token) is taken and not checked: it makes a request anonymous.
    }
    bool ranged = query.start_at || query.end_at || query.equal_to || query.limit_first || query.limit_last;
    if (ranged && !query.filtered()) {
        return "orderBy must be defined when other query parameters are defined";
    }
    if (query.shallow && query.filtered()) {
        return "Mixing shallow with other query parameters is not allowed";
    }
    if (query.limit_first && query.limit_last) {
        return "limitToFirst and limitToLast cannot both be set";
    }
    if (query.equal_to && (query.start_at || query.end_at)) {
        return "equalTo cannot be set together with startAt or endAt";
    }
    if (query.order_by == rest_query::order::key) {
        for (const auto* bound : {&query.start_at, &query.end_at, &query.equal_to}) {
            if (*bound && (*bound)->front() != '"') {
                return "orderBy=\"$key\" needs startAt, endAt and equalTo to be strings";
            }
        }
    }
    return "";
}

} // namespace kr
