#include "server/index_rules.h"

#include "platform/json/json_value.h"

namespace kr {

namespace {

bool add_child(std::string_view name, const tree_path& location, std::vector<index_rule>& out) {
    tree_path child;
    if (!append_key_path(name, child) || child.empty()) {
        return false;
    }
    index_rule rule{location, std::move(child)};
    for (const index_rule& known : out) {
        if (known == rule) {
            return true;
        }
    }
    out.push_back(std::move(rule));
    return true;
}

std::string walk(json_view node, tree_path& location, std::vector<index_rule>& out) {
    for (json_member m : node.members()) {
        if (m.key == ".indexOn") {
            bool ok = true;
            if (m.value.is_string()) {
                ok = add_child(m.value.as_string(), location, out);
            } else if (m.value.is_array()) {
                for (std::size_t i = 0; ok && i < m.value.size(); ++i) {
                    ok = m.value.at(i).is_string() && add_child(m.value.at(i).as_string(), location, out);
                }
            } else {
                ok = false;
            }
            if (!ok) {
                return ".indexOn must be a child name or a list of child names";
            }
        } else if (!m.key.empty() && (m.key.front() == '.' || m.key.front() == '$')) {
            continue;
        } else if (m.value.is_object()) {
            if (!valid_key(m.key)) {
                return "\"" + std::string(m.key) + "\" is not a valid location";
            }
            location.emplace_back(m.key);
            std::string error = walk(m.value, location, out);
            location.pop_back();
            if (!error.empty()) {
                return error;
            }
        }
    }
    return "";
}

} // namespace

std::string read_index_rules(std::string text, std::vector<index_rule>& out) {
    json_read_result read = read_json(std::move(text));
    if (!read.ok()) {
        return "the rules are not JSON: " + read.error();
    }
    std::optional<json_view> rules = read.document().root().find("rules");
    if (!rules || !rules->is_object()) {
        return "the rules need a top-level \"rules\" object";
    }
    tree_path location;
    out.clear();
    return walk(*rules, location, out);
}

} // namespace kr
