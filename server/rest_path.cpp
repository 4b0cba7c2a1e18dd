#include "server/rest_path.h"

#include "platform/json/json_writer.h"

#include <charconv>

namespace kr {

namespace {

// Longer than any valid path can be written, even with every byte percent-encoded.
constexpr std::size_t max_target_bytes = 4096;

bool decode_segment(std::string_view raw, std::string& out) {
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

rest_target refuse(int status, std::string error) {
    rest_target target;
    target.status = status;
    target.error = std::move(error);
    return target;
}

rest_target too_long() {
    return refuse(400,
                  "Invalid path: Path specified exceeds the maximum length that can be written (768 bytes).");
}

} // namespace

rest_target parse_rest_target(std::string_view target) {
    if (target.find('?') != std::string_view::npos) {
        return refuse(400, "Query parameters are not supported.");
    }
    constexpr std::string_view suffix = ".json";
    if (target.size() < suffix.size() || target.substr(target.size() - suffix.size()) != suffix) {
        return refuse(405, "append .json to your request URI to use the REST API.");
    }
    if (target.size() > max_target_bytes) {
        return too_long();
    }
    std::string_view rest = target.substr(0, target.size() - suffix.size());
    if (rest.empty() || rest.front() != '/') {
        return refuse(400, "Invalid path: Invalid token in path");
    }
    rest_target result;
    std::string key;
    while (!rest.empty()) {
        std::size_t slash = rest.find('/');
        std::string_view raw = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (raw.empty()) {
            continue;
        }
        if (!decode_segment(raw, key) || !valid_key(key) || !is_valid_utf8(key)) {
            return refuse(400, "Invalid path: Invalid token in path");
        }
        result.path.push_back(key);
    }
    if (path_bytes(result.path) > max_path_bytes) {
        return too_long();
    }
    if (result.path.size() > max_path_depth) {
        return refuse(
            400, "Invalid path: Path specified exceeds the maximum depth that can be written (32 levels).");
    }
    return result;
}

} // namespace kr
