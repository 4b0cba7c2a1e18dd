#include "server/stream_events.h"

#include "platform/json/integer_key.h"
#include "platform/json/json_value.h"
#include "platform/json/json_writer.h"

#include <algorithm>
#include <map>

namespace kr {

namespace {

bool starts_with(const tree_path& path, const tree_path& prefix) {
    return prefix.size() <= path.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

std::string joined(const tree_path& path, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < path.size(); ++i) {
        out += (out.empty() ? "" : "/") + path[i];
    }
    return out;
}

// The part of a value at the keys of path from `from` on; "null" where there is none.
std::string value_below(std::string_view value_json, const tree_path& path, std::size_t from) {
    json_read_result read = read_json(std::string(value_json));
    json_view at = read.document().root();
    for (std::size_t i = from; i < path.size(); ++i) {
        if (at.is_object()) {
            std::optional<json_view> child = at.find(path[i]);
            if (!child) {
                return "null";
            }
            at = *child;
        } else if (std::optional<std::int32_t> index = integer_key(path[i]);
                   at.is_array() && index && *index >= 0 && static_cast<std::size_t>(*index) < at.size()) {
            at = at.at(static_cast<std::size_t>(*index));
        } else {
            return "null";
        }
    }
    return to_json(at);
}

std::string path_data(std::string_view path, std::string_view data_json) {
    std::string out = "{\"path\":";
    append_json_string(out, path);
    out.append(",\"data\":").append(data_json).push_back('}');
    return out;
}

std::map<std::string, std::string, std::less<>> children(std::string_view object_json) {
    std::map<std::string, std::string, std::less<>> out;
    json_read_result read = read_json(std::string(object_json));
    json_view root = read.document().root();
    if (root.is_object()) {
        for (json_member m : root.members()) {
            out.emplace(std::string(m.key), to_json(m.value));
        }
    }
    return out;
}

} // namespace

std::string stream_event(std::string_view name, std::string_view data_json) {
    std::string out = "event: ";
    out.append(name).append("\ndata: ").append(data_json).append("\n\n");
    return out;
}

std::string put_event(const tree_path& relative, std::string_view data_json) {
    return stream_event("put", path_data("/" + joined(relative, 0), data_json));
}

bool touches(const tree_path& listened, const committed_write& write) {
    return std::any_of(write.parts.begin(), write.parts.end(), [&](const auto& part) {
        return starts_with(part.first, listened) || starts_with(listened, part.first);
    });
}

std::vector<std::string> events_for(const tree_path& listened, const committed_write& write) {
    std::vector<std::string> out;
    if (write.merge && starts_with(write.path, listened)) {
        std::string data = "{";
        for (const auto& [path, value] : write.parts) {
            if (data.size() > 1) {
                data += ",";
            }
            append_json_string(data, joined(path, write.path.size()));
            data.append(":").append(value);
        }
        data += "}";
        out.push_back(stream_event("patch", path_data("/" + joined(write.path, listened.size()), data)));
        return out;
    }
    for (const auto& [path, value] : write.parts) {
        if (starts_with(path, listened)) {
            out.push_back(put_event(
                tree_path(path.begin() + static_cast<std::ptrdiff_t>(listened.size()), path.end()), value));
        } else if (starts_with(listened, path)) {
            out.push_back(put_event({}, value_below(value, listened, path.size())));
        }
    }
    return out;
}

std::vector<std::string> query_changes(std::string_view before, std::string_view after) {
    std::vector<std::string> out;
    auto old_children = children(before);
    auto new_children = children(after);
    for (const auto& [key, value] : old_children) {
        if (new_children.find(key) == new_children.end()) {
            out.push_back(put_event({key}, "null"));
        }
    }
    for (const auto& [key, value] : new_children) {
        auto was = old_children.find(key);
        if (was == old_children.end() || was->second != value) {
            out.push_back(put_event({key}, value));
        }
    }
    return out;
}

} // namespace kr
