#include "server/rest_path.h"

#include "platform/json/json_writer.h"

namespace kr {

namespace {

// Longer than any valid path can be written, even with every byte percent-encoded.
constexpr std::size_t max_target_bytes = 4096;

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
    rest_target result;
    if (std::size_t mark = target.find('?'); mark != std::string_view::npos) {
        std::string error = parse_rest_query(target.substr(mark + 1), result.query);
        if (!error.empty()) {
            return refuse(400, std::move(error));
        }
        target = target.substr(0, mark);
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
    std::string key;
    bool valid = for_each_segment(rest, [&](std::string_view raw) {
        if (!percent_decode(raw, key) || !valid_key(key) || !is_valid_utf8(key)) {
            return false;
        }
        result.path.push_back(key);
        return true;
    });
    if (!valid) {
        return refuse(400, "Invalid path: Invalid token in path");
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
