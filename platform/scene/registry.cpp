#include "platform/scene/registry.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

namespace kr {

const field_desc* component_type::field(std::string_view n) const {
    for (const auto& f : fields) {
        if (f.name == n) {
            return &f;
        }
    }
    return nullptr;
}

const op_desc* component_type::op(std::string_view n) const {
    for (const auto& o : ops) {
        if (o.name == n) {
            return &o;
        }
    }
    return nullptr;
}

const component_type* registry::find(std::string_view name) const {
    auto it = by_name_.find(name);
    return it == by_name_.end() ? nullptr : it->second.get();
}

std::string header_beside(std::string_view registering, const std::string& name) {
    const std::size_t slash = registering.rfind('/');
    return (slash == std::string_view::npos ? std::string() : std::string(registering.substr(0, slash + 1))) +
           name + ".h";
}

std::vector<const component_type*> registry::all() const {
    std::vector<const component_type*> types;
    types.reserve(by_name_.size());
    for (const auto& [name, type] : by_name_) {
        types.push_back(type.get());
    }
    return types;
}

const component_type* registry::find(std::type_index t) const {
    auto it = by_index_.find(t);
    return it == by_index_.end() ? nullptr : it->second;
}

std::unique_ptr<component> registry::create(const component_type& t) const {
    std::unique_ptr<component> c = t.create();
    c->type_ = &t;
    c->hooks_[static_cast<std::size_t>(frame_hook::update)] = t.updates;
    c->hooks_[static_cast<std::size_t>(frame_hook::layout)] = t.lays_out;
    return c;
}

const field_desc& registry::field_of(const component_type& t, std::string_view field) const {
    if (const field_desc* f = t.field(field)) {
        return *f;
    }
    throw value_error("component " + t.name + " has no field \"" + std::string(field) + "\"");
}

const op_desc& registry::op_of(const component_type& t, std::string_view op) const {
    if (const op_desc* o = t.op(op)) {
        return *o;
    }
    throw value_error("component " + t.name + " has no operation \"" + std::string(op) + "\"");
}

const std::string& registered_name(const registry& types, std::type_index t) {
    static const std::string unknown = "component";
    const component_type* found = types.find(t);
    return found == nullptr ? unknown : found->name;
}

bool fits_int32(const json_tree& j) {
    if (j.is_number_unsigned()) {
        return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
    }
    if (!j.is_number_integer()) {
        return false;
    }
    const auto v = j.get<std::int64_t>();
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

bool fits_argument(arg_kind kind, const json_tree& j) {
    switch (kind) {
    case arg_kind::none:
        return j.is_null();
    case arg_kind::boolean:
        return j.is_boolean();
    case arg_kind::integer:
        return fits_int32(j);
    case arg_kind::real:
        return j.is_number();
    case arg_kind::text:
        return j.is_string();
    case arg_kind::object_ref:
    case arg_kind::component_ref:
        return j.is_string() || j.is_null();
    }
    return false;
}

std::string object_path(const object* obj) {
    return obj == nullptr ? std::string("null") : obj->path();
}

json_tree to_json_ref(const object* obj) {
    return obj == nullptr ? json_tree(nullptr) : json_tree(obj->path());
}

object* resolve_ref(const json_tree& j, const value_context& ctx) {
    if (j.is_null()) {
        return nullptr;
    }
    if (!j.is_string()) {
        throw value_error("expected a reference (a path of object names, or null)");
    }
    object* obj = ctx.resolve(j.get<std::string>());
    if (obj == nullptr) {
        throw value_error("the reference \"" + j.get<std::string>() + "\" names no object");
    }
    return obj;
}

namespace {

bool all_numbers(const json_tree& j, std::size_t n) {
    return j.is_array() && j.size() == n &&
           std::all_of(j.begin(), j.end(), [](const json_tree& v) { return v.is_number(); });
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

void value_traits<vec2>::read(const json_tree& j, vec2& out, const value_context& ctx) {
    if (!all_numbers(j, 2)) {
        throw value_error("expected " + kind(*ctx.types));
    }
    out = {j[0].get<float>(), j[1].get<float>()};
}

void value_traits<vec3>::read(const json_tree& j, vec3& out, const value_context& ctx) {
    if (!all_numbers(j, 3)) {
        throw value_error("expected " + kind(*ctx.types));
    }
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

void value_traits<color>::read(const json_tree& j, color& out, const value_context& ctx) {
    if (all_numbers(j, 4) || all_numbers(j, 3)) {
        out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
               j.size() == 4 ? j[3].get<float>() : 1.0f};
        return;
    }
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            std::array<float, 4> ch{1.0f, 1.0f, 1.0f, 1.0f};
            bool ok = true;
            for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
                const int hi = hex_value(s[i + 1]);
                const int lo = hex_value(s[i + 2]);
                ok = ok && hi >= 0 && lo >= 0;
                ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                out = {ch[0], ch[1], ch[2], ch[3]};
                return;
            }
        }
    }
    throw value_error("expected " + kind(*ctx.types));
}

json_tree value_traits<color>::write(const color& v) {
    auto byte = [](float f) { return static_cast<unsigned>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
    char text[10];
    std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", byte(v.r), byte(v.g), byte(v.b), byte(v.a));
    return std::string(text);
}

void value_traits<event_bindings>::read(const json_tree& j, event_bindings& out, const value_context& ctx) {
    if (!j.is_array()) {
        throw value_error("expected " + kind(*ctx.types));
    }
    event_bindings result;
    for (std::size_t i = 0; i < j.size(); ++i) {
        const json_tree& b = j[i];
        std::string at = "[";
        at += std::to_string(i);
        at += "]: ";
        if (!b.is_object() || !b.contains("target") || !b.contains("component") || !b.contains("operation") ||
            !b["component"].is_string() || !b["operation"].is_string()) {
            throw value_error(at + "expected " + kind(*ctx.types));
        }
        for (const auto& [k, v] : b.items()) {
            if (k != "target" && k != "component" && k != "operation" && k != "argument") {
                throw value_error(at + "unknown member \"" + k + "\"");
            }
        }
        object* target = resolve_ref(b["target"], ctx);
        if (target == nullptr) {
            throw value_error(at + "the target is null");
        }
        const std::string type_name = b["component"].get<std::string>();
        const component_type* type = ctx.types->find(type_name);
        if (type == nullptr) {
            throw value_error(at + "unknown component type \"" + type_name + "\"");
        }
        binding made;
        for (const auto& c : target->components()) {
            if (c->type() == type) {
                made.target = c.get();
                break;
            }
        }
        if (made.target == nullptr) {
            throw value_error(at + "\"" + target->path() + "\" has no " + type_name);
        }
        made.op = type->op(b["operation"].get<std::string>());
        if (made.op == nullptr) {
            throw value_error(at + type_name + " has no operation \"" + b["operation"].get<std::string>() +
                              "\"");
        }
        const bool has_arg = b.contains("argument");
        const json_tree arg = has_arg ? b["argument"] : json_tree();
        switch (made.op->arg) {
        case arg_kind::none:
            if (has_arg) {
                throw value_error(at + made.op->name + " takes no argument");
            }
            break;
        case arg_kind::boolean:
        case arg_kind::integer:
        case arg_kind::real:
        case arg_kind::text: {
            if (has_arg && !fits_argument(made.op->arg, arg)) {
                throw value_error(at + "the argument of " + made.op->name + " has the wrong type");
            }
            made.dynamic = !has_arg;
            made.argument.value = arg;
            break;
        }
        case arg_kind::object_ref:
        case arg_kind::component_ref:
            made.argument.ref = has_arg ? resolve_ref(arg, ctx) : nullptr;
            if (made.op->arg == arg_kind::component_ref && made.argument.ref != nullptr) {
                const component_type* want = ctx.types->find(made.op->arg_type);
                const auto& comps = made.argument.ref->components();
                if (std::none_of(comps.begin(), comps.end(),
                                 [want](const auto& c) { return c->type() == want; })) {
                    throw value_error(at + "the argument of " + made.op->name + " must be an object with a " +
                                      made.op->arg_type);
                }
            }
            break;
        }
        result.push_back(std::move(made));
    }
    out = std::move(result);
}

json_tree value_traits<event_bindings>::write(const event_bindings& v) {
    json_tree a = json_tree::array();
    for (const binding& b : v) {
        json_tree item = json_tree::object();
        item["target"] = b.target == nullptr ? json_tree(nullptr) : to_json_ref(&b.target->owner());
        item["component"] = b.target == nullptr ? json_tree(nullptr) : json_tree(b.target->type_name());
        item["operation"] = b.op == nullptr ? json_tree(nullptr) : json_tree(b.op->name);
        if (b.op != nullptr && (b.op->arg == arg_kind::object_ref || b.op->arg == arg_kind::component_ref)) {
            item["argument"] = to_json_ref(b.argument.ref);
        } else if (!b.dynamic && b.op != nullptr && b.op->arg != arg_kind::none) {
            item["argument"] = b.argument.value;
        }
        a.push_back(std::move(item));
    }
    return a;
}

void value_traits<event_bindings>::copy(const event_bindings& from, event_bindings& to,
                                        const remap_fn& remap) {
    to.clear();
    for (const binding& b : from) {
        binding c = b;
        if (b.target != nullptr) {
            object* owner = remap(&b.target->owner());
            c.target = nullptr;
            // The same component position on the copied object.
            const auto& src = b.target->owner().components();
            for (std::size_t i = 0; i < src.size(); ++i) {
                if (src[i].get() == b.target && owner != nullptr && i < owner->components().size()) {
                    c.target = owner->components()[i].get();
                }
            }
        }
        c.argument.ref = remap(b.argument.ref);
        to.push_back(std::move(c));
    }
}

void value_traits<event_bindings>::forget(event_bindings& v, const remap_fn& remap) {
    for (binding& b : v) {
        if (b.target != nullptr && remap(&b.target->owner()) == nullptr) {
            b.target = nullptr;
        }
        b.argument.ref = remap(b.argument.ref);
    }
}

void invoke(const event_bindings& bindings, const json_tree& event_value) {
    // Copy: a bound operation may change the control that holds the list.
    const event_bindings calls = bindings;
    for (const binding& b : calls) {
        if (b.target == nullptr || b.op == nullptr) {
            continue;
        }
        if (b.dynamic) {
            b.op->call(*b.target, op_argument{event_value, nullptr});
        } else {
            b.op->call(*b.target, b.argument);
        }
    }
}

} // namespace kr
