#include "server/index_rules.h"

#include "server/rules_json.h"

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

std::string walk(const rules_json& node, tree_path& location, std::vector<index_rule>& out) {
    for (const rules_json::member& m : node.members) {
        if (m.key == ".indexOn") {
            bool ok = true;
            if (m.value.type == rules_json::kind::string) {
                ok = add_child(m.value.text, location, out);
            } else if (m.value.type == rules_json::kind::array) {
                for (const rules_json& item : m.value.items) {
                    ok = ok && item.type == rules_json::kind::string && add_child(item.text, location, out);
                }
            } else {
                ok = false;
            }
            if (!ok) {
                return at_place(m.value.place, ".indexOn must be a child name or a list of child names");
            }
        } else if (!m.key.empty() && (m.key.front() == '.' || m.key.front() == '$')) {
            continue;
        } else if (m.value.type == rules_json::kind::object) {
            if (!valid_key(m.key)) {
                return at_place(m.place, "\"" + m.key + "\" is not a valid location");
            }
            location.push_back(m.key);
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
    rules_json json;
    std::string error = read_rules_json(text, json);
    if (!error.empty()) {
        return error;
    }
    out.clear();
    for (const rules_json::member& m : json.members) {
        if (m.key == "rules" && m.value.type == rules_json::kind::object) {
            tree_path location;
            return walk(m.value, location, out);
        }
    }
    return "the rules need a top-level \"rules\" object";
}

} // namespace kr
