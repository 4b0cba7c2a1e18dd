#include "server/security_rules.h"

#include "platform/json/json_writer.h"
#include "server/rule_expression.h"
#include "server/rules_json.h"
#include "server/tree_store.h"

#include <algorithm>
#include <iterator>
#include <set>

namespace kr {

struct security_rules::rule_node {
    std::unique_ptr<rule_expression> read;
    std::unique_ptr<rule_expression> write;
    std::unique_ptr<rule_expression> validate;
    std::map<std::string, rule_node, std::less<>> children;
    // The "$name" rule beside the named ones, if any.
    std::string wildcard;
    std::unique_ptr<rule_node> any;
};

namespace {

using rule_node = security_rules::rule_node;
using bindings = std::vector<std::pair<std::string, std::string>>;

json_view descend(json_view v, const tree_path& path, std::size_t from) {
    for (std::size_t i = from; i < path.size() && !v.is_null(); ++i) {
        v = snapshot_child(v, path[i]);
    }
    return v;
}

bool starts_with(const tree_path& path, const tree_path& prefix) {
    return prefix.size() <= path.size() && std::equal(prefix.begin(), prefix.end(), path.begin());
}

// A write part that lies below the location being built, with the depth its keys are read from.
struct overlay {
    const tree_path* path;
    json_view value;
};

std::string json_of(json_view v) {
    return snapshot_exists(v) ? json_writer().value(v).take() : "null";
}

// The JSON of base with every overlay written into it (each strictly below depth); "null" when nothing is
// left.
std::string merged(json_view base, const std::vector<overlay>& overlays, std::size_t depth) {
    std::vector<std::string> keys;
    if (base.is_object()) {
        for (json_member m : base.members()) {
            keys.emplace_back(m.key);
        }
    } else if (base.is_array()) {
        for (std::size_t i = 0; i < base.size(); ++i) {
            keys.push_back(std::to_string(i));
        }
    }
    for (const overlay& o : overlays) {
        if (std::find(keys.begin(), keys.end(), (*o.path)[depth]) == keys.end()) {
            keys.push_back((*o.path)[depth]);
        }
    }
    std::string out;
    for (const std::string& key : keys) {
        std::vector<overlay> below;
        std::string child;
        for (const overlay& o : overlays) {
            if ((*o.path)[depth] == key) {
                below.push_back(o);
            }
        }
        if (below.empty()) {
            child = json_of(snapshot_child(base, key));
        } else if (below.size() == 1 && below[0].path->size() == depth + 1) {
            child = json_of(below[0].value);
        } else {
            child = merged(snapshot_child(base, key), below, depth + 1);
        }
        if (child != "null") {
            out += (out.empty() ? "{" : ",") + json_writer().string(key).take() + ":" + child;
        }
    }
    return out.empty() ? "null" : out + "}";
}

// The values the rules of one request look at: stored data read once per location, and the data after
// the request's writes.
class request_snapshots : public rule_snapshots {
  public:
    request_snapshots(const stored_reader& read, const std::vector<write_part>* parts) : read_(read) {
        if (parts) {
            for (const write_part& part : *parts) {
                parts_.emplace(part.path, &part);
            }
        }
    }

    std::optional<json_view> stored(const tree_path& path) override {
        for (std::size_t k = path.size() + 1; !docs_.empty() && k-- > 0;) {
            auto found = docs_.find(tree_path(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(k)));
            if (found != docs_.end()) {
                return descend(found->second.document().root(), path, k);
            }
        }
        std::optional<std::string> text = read_(path);
        if (!text) {
            return std::nullopt;
        }
        return keep(docs_, path, std::move(*text));
    }

    std::optional<json_view> after_write(const tree_path& path) override {
        // The parts do not overlap, so a part that holds the path is the last one up to it in path order,
        // and the parts below the path are those that follow it.
        auto after = parts_.upper_bound(path);
        if (after != parts_.begin() && starts_with(path, std::prev(after)->first)) {
            return descend(std::prev(after)->second->value, path, std::prev(after)->first.size());
        }
        std::vector<overlay> below;
        for (auto it = after; it != parts_.end() && starts_with(it->first, path); ++it) {
            below.push_back({&it->first, it->second->value});
        }
        if (below.empty()) {
            return stored(path);
        }
        if (auto found = merged_.find(path); found != merged_.end()) {
            return found->second.document().root();
        }
        std::optional<json_view> base = stored(path);
        if (!base) {
            return std::nullopt;
        }
        return keep(merged_, path, merged(*base, below, path.size()));
    }

  private:
    using documents = std::map<tree_path, json_read_result>;

    static std::optional<json_view> keep(documents& into, const tree_path& path, std::string text) {
        json_read_result read = read_json(std::move(text));
        if (!read.ok()) {
            return std::nullopt;
        }
        return into.emplace(path, std::move(read)).first->second.document().root();
    }

    const stored_reader& read_;
    std::map<tree_path, const write_part*> parts_;
    documents docs_;
    documents merged_;
};

// The rule for a key below node: the child of its name, else the wildcard (which then binds the key).
const rule_node* step(const rule_node& node, const std::string& key, bindings& vars) {
    if (auto named = node.children.find(key); named != node.children.end()) {
        return &named->second;
    }
    if (node.any) {
        vars.emplace_back(node.wildcard, key);
        return node.any.get();
    }
    return nullptr;
}

class rules_builder {
  public:
    std::string build(const rules_json& json, rule_node& node, const std::string& where) {
        if (json.type != rules_json::kind::object) {
            return at_place(json.place, "the rules at " + where + " must be an object");
        }
        for (const rules_json::member& m : json.members) {
            std::string error;
            if (m.key == ".read" || m.key == ".write" || m.key == ".validate") {
                std::unique_ptr<rule_expression>& slot = m.key == ".read"    ? node.read
                                                         : m.key == ".write" ? node.write
                                                                             : node.validate;
                error = expression(m.value, m.key != ".read", slot);
            } else if (m.key == ".indexOn") {
                continue;
            } else if (m.key.front() == '.') {
                error = at_place(m.place, "unknown rule \"" + m.key +
                                              "\" (known: .read, .write, .validate, .indexOn)");
            } else if (m.key.front() == '$') {
                if (node.any) {
                    error = at_place(m.place, "a second wildcard \"" + m.key + "\" beside \"" +
                                                  node.wildcard + "\" at " + where);
                } else if (m.key.size() < 2 || !valid_key(m.key.substr(1)) ||
                           std::find(variables_.begin(), variables_.end(), m.key) != variables_.end()) {
                    error = at_place(m.place, "\"" + m.key + "\" is not a usable wildcard name here");
                } else {
                    node.wildcard = m.key;
                    node.any = std::make_unique<rule_node>();
                    variables_.push_back(m.key);
                    error = build(m.value, *node.any, where + m.key + "/");
                    variables_.pop_back();
                }
            } else if (!valid_key(m.key)) {
                error = at_place(m.place, "\"" + m.key + "\" is not a valid location");
            } else {
                error = build(m.value, node.children[m.key], where + m.key + "/");
            }
            if (!error.empty()) {
                return error;
            }
        }
        return "";
    }

  private:
    std::string expression(const rules_json& json, bool new_data, std::unique_ptr<rule_expression>& out) {
        std::string text;
        if (json.type == rules_json::kind::boolean) {
            text = json.boolean ? "true" : "false";
        } else if (json.type == rules_json::kind::string) {
            text = json.text;
        } else {
            return at_place(json.place, "a rule must be true, false or an expression in a string");
        }
        std::string error;
        std::size_t offset = 0;
        out = rule_expression::read(text, variables_, new_data, error, offset);
        if (out) {
            return "";
        }
        text_place place = json.place;
        // The expression begins after the string's opening quote.
        place.column += json.type == rules_json::kind::string ? 1 + static_cast<int>(offset) : 0;
        return at_place(place, error);
    }

    std::vector<std::string> variables_;
};

class write_judge {
  public:
    write_judge(const rule_node& root, const std::vector<write_part>& parts, const stored_reader& stored,
                std::int64_t now)
        : root_(root), parts_(parts), snapshots_(stored, &parts), now_(now) {}

    bool allowed() {
        for (const write_part& part : parts_) {
            if (!granted(part.path)) {
                return false;
            }
        }
        std::set<tree_path> above;
        for (const write_part& part : parts_) {
            bindings vars;
            const rule_node* node = &root_;
            tree_path location;
            for (std::size_t depth = 0; node && depth < part.path.size(); ++depth) {
                if (node->validate && above.insert(location).second && !valid_at(*node, location, vars)) {
                    return false;
                }
                node = step(*node, part.path[depth], vars);
                location.push_back(part.path[depth]);
            }
            if (node && !valid_below(*node, location, part.value, vars)) {
                return false;
            }
        }
        return true;
    }

  private:
    bool judge(const rule_expression& rule, const tree_path& location, const bindings& vars) {
        rule_context context{&location, &vars, &snapshots_, now_};
        return rule.allows(context);
    }

    bool granted(const tree_path& path) {
        bindings vars;
        const rule_node* node = &root_;
        tree_path location;
        for (std::size_t depth = 0; node; ++depth) {
            if (node->write && judge(*node->write, location, vars)) {
                return true;
            }
            if (depth == path.size()) {
                break;
            }
            node = step(*node, path[depth], vars);
            location.push_back(path[depth]);
        }
        return false;
    }

    // A location above a write: judged only when it still holds data after the write.
    bool valid_at(const rule_node& node, const tree_path& location, const bindings& vars) {
        std::optional<json_view> after = snapshots_.after_write(location);
        if (!after) {
            return false;
        }
        return !snapshot_exists(*after) || judge(*node.validate, location, vars);
    }

    bool valid_below(const rule_node& node, tree_path& location, json_view value, bindings& vars) {
        if (!snapshot_exists(value)) {
            return true;
        }
        if (node.validate && !judge(*node.validate, location, vars)) {
            return false;
        }
        if (node.children.empty() && !node.any) {
            return true;
        }
        auto each_child = [&](const std::string& key, json_view child) {
            std::size_t bound = vars.size();
            const rule_node* below = step(node, key, vars);
            location.push_back(key);
            bool ok = !below || valid_below(*below, location, child, vars);
            location.pop_back();
            vars.resize(bound);
            return ok;
        };
        if (value.is_object()) {
            for (json_member m : value.members()) {
                if (!each_child(std::string(m.key), m.value)) {
                    return false;
                }
            }
        } else if (value.is_array()) {
            for (std::size_t i = 0; i < value.size(); ++i) {
                if (!each_child(std::to_string(i), value.at(i))) {
                    return false;
                }
            }
        }
        return true;
    }

    const rule_node& root_;
    const std::vector<write_part>& parts_;
    request_snapshots snapshots_;
    std::int64_t now_;
};

} // namespace

security_rules::security_rules(std::unique_ptr<rule_node> root) : root_(std::move(root)) {}

security_rules::~security_rules() = default;

std::unique_ptr<security_rules> security_rules::read(std::string_view text, std::string& error) {
    rules_json json;
    error = read_rules_json(text, json);
    if (!error.empty()) {
        return nullptr;
    }
    const rules_json* rules = nullptr;
    if (json.type == rules_json::kind::object) {
        for (const rules_json::member& m : json.members) {
            if (m.key != "rules") {
                error = at_place(m.place, "unknown key \"" + m.key + "\": a rules file holds only \"rules\"");
                return nullptr;
            }
            rules = &m.value;
        }
    }
    if (!rules) {
        error = at_place(json.place, "the rules need a top-level \"rules\" object");
        return nullptr;
    }
    auto root = std::make_unique<rule_node>();
    error = rules_builder().build(*rules, *root, "/");
    if (!error.empty()) {
        return nullptr;
    }
    return std::unique_ptr<security_rules>(new security_rules(std::move(root)));
}

bool security_rules::can_read(const tree_path& path, const stored_reader& stored, std::int64_t now_ms) const {
    request_snapshots snapshots(stored, nullptr);
    bindings vars;
    const rule_node* node = root_.get();
    tree_path location;
    for (std::size_t depth = 0; node; ++depth) {
        rule_context context{&location, &vars, &snapshots, now_ms};
        if (node->read && node->read->allows(context)) {
            return true;
        }
        if (depth == path.size()) {
            break;
        }
        node = step(*node, path[depth], vars);
        location.push_back(path[depth]);
    }
    return false;
}

bool security_rules::can_write(const std::vector<write_part>& parts, const stored_reader& stored,
                               std::int64_t now_ms) const {
    return write_judge(*root_, parts, stored, now_ms).allowed();
}

} // namespace kr
