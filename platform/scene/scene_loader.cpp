#include "platform/scene/scene_loader.h"

#include "platform/scene/registry.h"
#include "platform/scene/scene_runtime.h"

#include <algorithm>

namespace kr {

namespace {

struct deferred_field {
    component* target = nullptr;
    const field_desc* field = nullptr;
    const json_tree* value = nullptr;
    std::string place;
};

struct anchor_preset {
    std::string_view name;
    vec2 min;
    vec2 max;
};

constexpr anchor_preset anchor_presets[] = {
    {"center", {0.5f, 0.5f}, {0.5f, 0.5f}},       {"top", {0.5f, 1.0f}, {0.5f, 1.0f}},
    {"bottom", {0.5f, 0.0f}, {0.5f, 0.0f}},       {"left", {0.0f, 0.5f}, {0.0f, 0.5f}},
    {"right", {1.0f, 0.5f}, {1.0f, 0.5f}},        {"top_left", {0.0f, 1.0f}, {0.0f, 1.0f}},
    {"top_right", {1.0f, 1.0f}, {1.0f, 1.0f}},    {"bottom_left", {0.0f, 0.0f}, {0.0f, 0.0f}},
    {"bottom_right", {1.0f, 0.0f}, {1.0f, 0.0f}}, {"stretch", {0.0f, 0.0f}, {1.0f, 1.0f}},
    {"stretch_top", {0.0f, 1.0f}, {1.0f, 1.0f}},  {"stretch_bottom", {0.0f, 0.0f}, {1.0f, 0.0f}},
    {"stretch_left", {0.0f, 0.0f}, {0.0f, 1.0f}}, {"stretch_right", {1.0f, 0.0f}, {1.0f, 1.0f}},
};

// Far deeper than any scene needs, and shallow enough for every walk over the objects (layout, drawing,
// activation, destruction) to stay well inside the stack, even in the sanitizer build.
constexpr std::size_t deepest_nesting = 256;

class loader {
  public:
    loader(scene_runtime& runtime, std::string source) : runtime_(runtime), source_(std::move(source)) {
        ctx_.types = &runtime.types();
        ctx_.resolve = [this](std::string_view path) { return resolve(path); };
    }

    scene_build run(std::string_view text) {
        // The JSON reader takes a NUL byte for the end of the text; JSON allows none anywhere.
        if (const std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
            fail("", "not valid JSON: a NUL byte (" + line_col(text, nul + 1) + ")");
        }
        try {
            doc_ = json_tree::parse(text.begin(), text.end());
        } catch (const json_tree::parse_error& e) {
            fail("", std::string("not valid JSON: ") + e.what() + " (" + line_col(text, e.byte) + ")");
        }
        if (!doc_.is_object()) {
            fail("", "expected a JSON object with \"objects\"");
        }
        for (const auto& [k, v] : doc_.items()) {
            if (k != "objects" && k != "templates") {
                fail(k, "unknown member (expected \"objects\" or \"templates\")");
            }
        }
        read_list("objects", build_.roots, false);
        read_list("templates", build_.templates, true);
        for (const deferred_field& d : deferred_) {
            set_field(*d.target, *d.field, *d.value, d.place);
        }
        return std::move(build_);
    }

  private:
    [[noreturn]] void fail(const std::string& place, const std::string& what) const {
        throw scene_error(source_ + ": " + (place.empty() ? "" : place + ": ") + what);
    }

    static std::string line_col(std::string_view text, std::size_t byte) {
        std::size_t line = 1;
        std::size_t col = 1;
        for (std::size_t i = 0; i < text.size() && i + 1 < byte; ++i) {
            if (text[i] == '\n') {
                ++line;
                col = 1;
            } else {
                ++col;
            }
        }
        return "line " + std::to_string(line) + ", column " + std::to_string(col);
    }

    void read_list(const char* key, std::vector<std::unique_ptr<object>>& out, bool templates) {
        if (!doc_.contains(key)) {
            return;
        }
        const json_tree& list = doc_[key];
        if (!list.is_array()) {
            fail(key, "expected a list of objects");
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string place = std::string(key) + "[" + std::to_string(i) + "]";
            auto obj = read_object(list[i], place, place, 1);
            if (templates) {
                obj->mark_template();
            }
            out.push_back(std::move(obj));
        }
    }

    template <class T> T read_value(const json_tree& j, const std::string& place) {
        T value{};
        try {
            value_traits<T>::read(j, value, ctx_);
        } catch (const value_error& e) {
            fail(place, e.what());
        }
        return value;
    }

    // The object at `place`, `depth` objects down from the top-level one at `top`.
    std::unique_ptr<object> read_object(const json_tree& j, const std::string& place, const std::string& top,
                                        std::size_t depth) {
        if (depth > deepest_nesting) {
            fail(top, "objects nested more than " + std::to_string(deepest_nesting) + " deep");
        }
        if (!j.is_object()) {
            fail(place, "expected an object {\"name\": …}");
        }
        if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty()) {
            fail(place, "expected a non-empty text \"name\"");
        }
        const std::string name = j["name"].get<std::string>();
        const std::string here = place + " (" + name + ")";
        auto obj = std::make_unique<object>(runtime_, name);
        vec3 position{};
        for (const auto& [k, v] : j.items()) {
            if (k == "name") {
                continue;
            } else if (k == "active") {
                obj->set_active(read_value<bool>(v, here + ".active"));
            } else if (k == "persistent") {
                obj->set_persistent(read_value<bool>(v, here + ".persistent"));
            } else if (k == "position") {
                position = read_vector(v, here + ".position", 0.0f);
            } else if (k == "scale") {
                obj->set_local_scale(read_vector(v, here + ".scale", 1.0f));
            } else if (k == "rect") {
                obj->set_rect(read_rect(v, here + ".rect"));
            } else if (k != "components" && k != "children") {
                fail(here, "unknown member \"" + k +
                               "\" (expected name, active, persistent, position, scale, rect, components, "
                               "children)");
            }
        }
        if (rect_transform* r = obj->rect()) {
            // A rectangle's position is its anchored position; z stays a plain depth.
            r->anchored_position = {position.x, position.y};
            position.x = 0.0f;
            position.y = 0.0f;
        }
        obj->set_raw_local_position(position);
        if (j.contains("components")) {
            const json_tree& list = j["components"];
            if (!list.is_array()) {
                fail(here + ".components", "expected a list of components");
            }
            for (std::size_t i = 0; i < list.size(); ++i) {
                read_component(*obj, list[i], here + ".components[" + std::to_string(i) + "]");
            }
        }
        if (j.contains("children")) {
            const json_tree& list = j["children"];
            if (!list.is_array()) {
                fail(here + ".children", "expected a list of objects");
            }
            for (std::size_t i = 0; i < list.size(); ++i) {
                obj->add_child(
                    read_object(list[i], here + ".children[" + std::to_string(i) + "]", top, depth + 1));
            }
        }
        return obj;
    }

    vec3 read_vector(const json_tree& v, const std::string& place, float z_default) {
        if (!v.is_array() || (v.size() != 2 && v.size() != 3) ||
            !std::all_of(v.begin(), v.end(), [](const json_tree& n) { return n.is_number(); })) {
            fail(place, "expected a vector [x, y] or [x, y, z]");
        }
        return {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : z_default};
    }

    rect_transform read_rect(const json_tree& v, const std::string& place) {
        if (!v.is_object()) {
            fail(place, "expected {\"size\": [w, h], \"anchor\": …, \"pivot\": [x, y]}");
        }
        rect_transform r;
        bool pivot_given = false;
        for (const auto& [k, item] : v.items()) {
            const std::string at = place + "." + k;
            if (k == "size") {
                r.size_delta = read_value<vec2>(item, at);
            } else if (k == "pivot") {
                r.pivot = read_value<vec2>(item, at);
                pivot_given = true;
            } else if (k == "anchor_min") {
                r.anchor_min = read_value<vec2>(item, at);
            } else if (k == "anchor_max") {
                r.anchor_max = read_value<vec2>(item, at);
            } else if (k == "anchor") {
                std::string names;
                const anchor_preset* found = nullptr;
                for (const auto& p : anchor_presets) {
                    names += " \"" + std::string(p.name) + "\"";
                    if (item.is_string() && item.get<std::string>() == p.name) {
                        found = &p;
                    }
                }
                if (found == nullptr) {
                    fail(at, "expected one of" + names);
                }
                r.anchor_min = found->min;
                r.anchor_max = found->max;
            } else {
                fail(at, "unknown member (expected size, anchor, anchor_min, anchor_max, pivot)");
            }
        }
        if (!pivot_given && r.anchor_min == r.anchor_max) {
            r.pivot = r.anchor_min;
        } else if (!pivot_given) {
            r.pivot = {r.anchor_min.x == r.anchor_max.x ? r.anchor_min.x : 0.5f,
                       r.anchor_min.y == r.anchor_max.y ? r.anchor_min.y : 0.5f};
        }
        return r;
    }

    void read_component(object& obj, const json_tree& j, const std::string& place) {
        if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
            fail(place, "expected a component {\"type\": name, fields…}");
        }
        const std::string type_name = j["type"].get<std::string>();
        const component_type* type = runtime_.types().find(type_name);
        if (type == nullptr) {
            fail(place, "unknown component type \"" + type_name + "\"");
        }
        component* c = obj.add_component(runtime_.types().create(*type));
        const std::string here = place + " (" + type_name + ")";
        for (const auto& [k, v] : j.items()) {
            if (k == "type") {
                continue;
            }
            const field_desc* f = type->field(k);
            if (f == nullptr) {
                std::string known;
                for (const auto& fd : type->fields) {
                    known += (known.empty() ? "" : ", ") + fd.name;
                }
                fail(here, "unknown field \"" + k + "\" (fields: " + (known.empty() ? "none" : known) + ")");
            }
            if (f->reference) {
                deferred_.push_back({c, f, &v, here + "." + k});
            } else {
                set_field(*c, *f, v, here + "." + k);
            }
        }
    }

    void set_field(component& c, const field_desc& f, const json_tree& v, const std::string& place) {
        try {
            f.set(c, v, ctx_);
        } catch (const value_error& e) {
            fail(place, e.what());
        }
    }

    static object* walk_path(object* from, std::string_view rest) {
        while (from != nullptr && !rest.empty()) {
            const std::size_t slash = rest.find('/');
            from = from->find_child(rest.substr(0, slash));
            rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        }
        return from;
    }

    object* resolve(std::string_view path) const {
        constexpr std::string_view templates_prefix = "$templates/";
        const std::vector<std::unique_ptr<object>>* lists[] = {&build_.roots, &runtime_.persistent_roots()};
        if (path.starts_with(templates_prefix)) {
            path.remove_prefix(templates_prefix.size());
            lists[0] = &build_.templates;
            lists[1] = nullptr;
        }
        const std::size_t slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        const std::string_view rest =
            slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        for (const auto* list : lists) {
            if (list == nullptr) {
                continue;
            }
            for (const auto& r : *list) {
                if (r->name() == first) {
                    if (object* hit = walk_path(r.get(), rest)) {
                        return hit;
                    }
                }
            }
        }
        return nullptr;
    }

    scene_runtime& runtime_;
    std::string source_;
    json_tree doc_;
    value_context ctx_;
    scene_build build_;
    std::vector<deferred_field> deferred_;
};

} // namespace

scene_build build_scene(scene_runtime& runtime, std::string_view text, const std::string& source) {
    return loader(runtime, source).run(text);
}

} // namespace kr
