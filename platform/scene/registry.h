#pragma once

#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/object.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace kr {

using json_tree = nlohmann::ordered_json;

class registry;
struct op_desc;

// A value of the wrong type; the message says what was expected.
struct value_error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How a field or argument finds the objects that references name, and how clones remap them.
struct value_context {
    const registry* types = nullptr;
    std::function<object*(std::string_view path)> resolve;
};
using remap_fn = std::function<object*(object*)>;

// The argument of an operation call: a plain value, or the object a reference names.
struct op_argument {
    json_tree value;
    object* ref = nullptr;
};

// One control event bound to an operation ("click" -> kuis.jawab(label)).
struct binding {
    component* target = nullptr;
    const op_desc* op = nullptr;
    op_argument argument;
    // True when the argument comes from the event itself (a slider's value).
    bool dynamic = false;
};
using event_bindings = std::vector<binding>;
// Calls every binding; `event_value` is passed to bindings without an argument of their own.
void invoke(const event_bindings& bindings, const json_tree& event_value = nullptr);

struct field_desc {
    std::string name;
    std::string kind;
    bool reference = false;
    std::function<void(component&, const json_tree&, const value_context&)> set;
    std::function<json_tree(const component&)> get;
    std::function<void(const component&, component&, const remap_fn&)> copy;
    // For references: points the field away from destroyed objects (the remap answers null for them).
    std::function<void(component&, const remap_fn&)> forget;
};

enum class arg_kind : std::uint8_t { none, boolean, integer, real, text, object_ref, component_ref };

struct op_desc {
    std::string name;
    arg_kind arg = arg_kind::none;
    // For component references: the registered type name that the argument's object must carry.
    std::string arg_type;
    std::function<void(component&, const op_argument&)> call;
};

struct component_type {
    std::string name;
    // The header that declares the type, from the source root ("shell/bgm.h").
    std::string file;
    std::type_index type{typeid(void)};
    std::function<std::unique_ptr<component>()> create;
    // The per-frame hooks the type declares (see frame_hook).
    bool updates = true;
    bool lays_out = true;
    std::vector<field_desc> fields;
    std::vector<op_desc> ops;

    const field_desc* field(std::string_view n) const;
    const op_desc* op(std::string_view n) const;
};

// ---- value conversions for field types

std::string object_path(const object* obj);
json_tree to_json_ref(const object* obj);
object* resolve_ref(const json_tree& j, const value_context& ctx);
const std::string& registered_name(const registry& types, std::type_index t);

// Whether a JSON integer fits 32 bits (values beyond 63 bits are held unsigned, so both kinds are asked).
bool fits_int32(const json_tree& j);
// Whether a JSON value can be passed to an operation that takes that kind of argument.
bool fits_argument(arg_kind kind, const json_tree& j);

template <class T, class = void> struct value_traits;

template <> struct value_traits<bool> {
    static constexpr bool reference = false;
    static std::string kind(const registry&) { return "a flag (true or false)"; }
    static void read(const json_tree& j, bool& out, const value_context& ctx) {
        if (!j.is_boolean()) {
            throw value_error("expected " + kind(*ctx.types));
        }
        out = j.get<bool>();
    }
    static json_tree write(const bool& v) { return v; }
    static void copy(const bool& from, bool& to, const remap_fn&) { to = from; }
};

template <> struct value_traits<std::int32_t> {
    static constexpr bool reference = false;
    static std::string kind(const registry&) { return "a 32-bit integer"; }
    static void read(const json_tree& j, std::int32_t& out, const value_context& ctx) {
        if (!j.is_number_integer()) {
            throw value_error("expected " + kind(*ctx.types));
        }
        if (!fits_int32(j)) {
            throw value_error("expected " + kind(*ctx.types) + ", the value is out of range");
        }
        out = j.get<std::int32_t>();
    }
    static json_tree write(const std::int32_t& v) { return v; }
    static void copy(const std::int32_t& from, std::int32_t& to, const remap_fn&) { to = from; }
};

template <> struct value_traits<float> {
    static constexpr bool reference = false;
    static std::string kind(const registry&) { return "a number"; }
    static void read(const json_tree& j, float& out, const value_context& ctx) {
        if (!j.is_number()) {
            throw value_error("expected " + kind(*ctx.types));
        }
        out = j.get<float>();
    }
    static json_tree write(const float& v) { return v; }
    static void copy(const float& from, float& to, const remap_fn&) { to = from; }
};

template <> struct value_traits<std::string> {
    static constexpr bool reference = false;
    static std::string kind(const registry&) { return "a text"; }
    static void read(const json_tree& j, std::string& out, const value_context& ctx) {
        if (!j.is_string()) {
            throw value_error("expected " + kind(*ctx.types));
        }
        out = j.get<std::string>();
    }
    static json_tree write(const std::string& v) { return v; }
    static void copy(const std::string& from, std::string& to, const remap_fn&) { to = from; }
};

// A started routine reads as its number (null for none). A scene cannot start one, so it can only write
// null; a clone starts with none of its own.
template <> struct value_traits<routine_handle> {
    static constexpr bool reference = false;
    static std::string kind(const registry&) { return "a routine handle (null in a scene)"; }
    static void read(const json_tree& j, routine_handle& out, const value_context& ctx) {
        if (!j.is_null()) {
            throw value_error("expected " + kind(*ctx.types));
        }
        out = {};
    }
    static json_tree write(const routine_handle& v) { return v ? json_tree(v.id) : json_tree(nullptr); }
    static void copy(const routine_handle&, routine_handle& to, const remap_fn&) { to = {}; }
};

template <> struct value_traits<vec2> {
    static constexpr bool reference = false;
    static std::string kind(const registry&) { return "a vector [x, y]"; }
    static void read(const json_tree& j, vec2& out, const value_context& ctx);
    static json_tree write(const vec2& v) { return json_tree::array({v.x, v.y}); }
    static void copy(const vec2& from, vec2& to, const remap_fn&) { to = from; }
};

template <> struct value_traits<vec3> {
    static constexpr bool reference = false;
    static std::string kind(const registry&) { return "a vector [x, y, z]"; }
    static void read(const json_tree& j, vec3& out, const value_context& ctx);
    static json_tree write(const vec3& v) { return json_tree::array({v.x, v.y, v.z}); }
    static void copy(const vec3& from, vec3& to, const remap_fn&) { to = from; }
};

template <> struct value_traits<color> {
    static constexpr bool reference = false;
    static std::string kind(const registry&) {
        return "a colour (\"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] from 0 to 1)";
    }
    static void read(const json_tree& j, color& out, const value_context& ctx);
    static json_tree write(const color& v);
    static void copy(const color& from, color& to, const remap_fn&) { to = from; }
};

template <> struct value_traits<object*> {
    static constexpr bool reference = true;
    static std::string kind(const registry&) { return "a reference to an object (a path or null)"; }
    static void read(const json_tree& j, object*& out, const value_context& ctx) {
        out = resolve_ref(j, ctx);
    }
    static json_tree write(object* const& v) { return to_json_ref(v); }
    static void copy(object* const& from, object*& to, const remap_fn& remap) { to = remap(from); }
    static void forget(object*& v, const remap_fn& remap) { v = remap(v); }
};

template <class T> struct value_traits<T*, std::enable_if_t<std::is_base_of_v<component, T>>> {
    static constexpr bool reference = true;
    static std::string kind(const registry& types) {
        return "a reference to an object with a " + registered_name(types, typeid(T));
    }
    static void read(const json_tree& j, T*& out, const value_context& ctx) {
        object* obj = resolve_ref(j, ctx);
        if (obj == nullptr) {
            out = nullptr;
            return;
        }
        out = obj->get<T>();
        if (out == nullptr) {
            throw value_error("expected " + kind(*ctx.types) + ", but \"" + object_path(obj) + "\" has none");
        }
    }
    static json_tree write(T* const& v) {
        return v == nullptr ? json_tree(nullptr) : to_json_ref(&v->owner());
    }
    static void copy(T* const& from, T*& to, const remap_fn& remap) {
        if (from == nullptr) {
            to = nullptr;
            return;
        }
        object* target = remap(&from->owner());
        to = target == nullptr ? nullptr : target->get<T>();
    }
    static void forget(T*& v, const remap_fn& remap) {
        if (v != nullptr && remap(&v->owner()) == nullptr) {
            v = nullptr;
        }
    }
};

template <class T> struct value_traits<std::vector<T>> {
    static constexpr bool reference = value_traits<T>::reference;
    static std::string kind(const registry& types) { return "a list of " + value_traits<T>::kind(types); }
    static void read(const json_tree& j, std::vector<T>& out, const value_context& ctx) {
        if (!j.is_array()) {
            throw value_error("expected " + kind(*ctx.types));
        }
        std::vector<T> items(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                value_traits<T>::read(j[i], items[i], ctx);
            } catch (const value_error& e) {
                throw value_error("[" + std::to_string(i) + "]: " + e.what());
            }
        }
        out = std::move(items);
    }
    static json_tree write(const std::vector<T>& v) {
        json_tree a = json_tree::array();
        for (const auto& item : v) {
            a.push_back(value_traits<T>::write(item));
        }
        return a;
    }
    static void copy(const std::vector<T>& from, std::vector<T>& to, const remap_fn& remap) {
        to.assign(from.size(), T{});
        for (std::size_t i = 0; i < from.size(); ++i) {
            value_traits<T>::copy(from[i], to[i], remap);
        }
    }
    static void forget(std::vector<T>& v, const remap_fn& remap) {
        if constexpr (reference) {
            for (T& item : v) {
                value_traits<T>::forget(item, remap);
            }
        }
    }
};

template <> struct value_traits<event_bindings> {
    static constexpr bool reference = true;
    static std::string kind(const registry&) {
        return "a list of bindings {\"target\": path, \"component\": type, \"operation\": name, "
               "\"argument\": value}";
    }
    static void read(const json_tree& j, event_bindings& out, const value_context& ctx);
    static json_tree write(const event_bindings& v);
    static void copy(const event_bindings& from, event_bindings& to, const remap_fn& remap);
    static void forget(event_bindings& v, const remap_fn& remap);
};

// ---- operations

template <class A> struct arg_traits;
template <> struct arg_traits<bool> {
    static constexpr arg_kind kind = arg_kind::boolean;
    static bool get(const op_argument& a) { return a.value.is_boolean() && a.value.get<bool>(); }
};
template <> struct arg_traits<std::int32_t> {
    static constexpr arg_kind kind = arg_kind::integer;
    static std::int32_t get(const op_argument& a) {
        return a.value.is_number() ? static_cast<std::int32_t>(a.value.get<double>()) : 0;
    }
};
template <> struct arg_traits<float> {
    static constexpr arg_kind kind = arg_kind::real;
    static float get(const op_argument& a) { return a.value.is_number() ? a.value.get<float>() : 0.0f; }
};
template <> struct arg_traits<std::string> {
    static constexpr arg_kind kind = arg_kind::text;
    static std::string get(const op_argument& a) {
        return a.value.is_string() ? a.value.get<std::string>() : "";
    }
};
template <> struct arg_traits<const std::string&> : arg_traits<std::string> {};
template <> struct arg_traits<object*> {
    static constexpr arg_kind kind = arg_kind::object_ref;
    static object* get(const op_argument& a) { return a.ref; }
};
template <class T> struct arg_traits<T*> {
    static constexpr arg_kind kind = arg_kind::component_ref;
    static T* get(const op_argument& a) { return a.ref == nullptr ? nullptr : a.ref->get<T>(); }
};

template <class C> class type_builder {
  public:
    explicit type_builder(registry& types, component_type& t) : types_(types), type_(t) {}

    // Members may be declared by a base class of C (the shared game flow).
    template <class V, class B> type_builder& field(std::string name, V B::*member) {
        static_assert(std::is_base_of_v<B, C>);
        field_desc f;
        f.name = std::move(name);
        f.kind = value_traits<V>::kind(types_);
        f.reference = value_traits<V>::reference;
        f.set = [member](component& c, const json_tree& j, const value_context& ctx) {
            value_traits<V>::read(j, static_cast<C&>(c).*member, ctx);
        };
        f.get = [member](const component& c) {
            return value_traits<V>::write(static_cast<const C&>(c).*member);
        };
        f.copy = [member](const component& from, component& to, const remap_fn& remap) {
            value_traits<V>::copy(static_cast<const C&>(from).*member, static_cast<C&>(to).*member, remap);
        };
        if constexpr (value_traits<V>::reference) {
            f.forget = [member](component& c, const remap_fn& remap) {
                value_traits<V>::forget(static_cast<C&>(c).*member, remap);
            };
        }
        type_.fields.push_back(std::move(f));
        return *this;
    }

    // An enumeration field, written in scene files by the names given here.
    template <class E, class B>
    type_builder& enum_field(std::string name, E B::*member, std::vector<std::pair<std::string, E>> names) {
        static_assert(std::is_base_of_v<B, C>);
        field_desc f;
        f.name = std::move(name);
        std::string kind = "one of";
        for (const auto& [n, v] : names) {
            kind += " \"" + n + "\"";
        }
        f.kind = kind;
        auto table = std::make_shared<std::vector<std::pair<std::string, E>>>(std::move(names));
        f.set = [member, table, kind](component& c, const json_tree& j, const value_context&) {
            if (j.is_string()) {
                for (const auto& [n, v] : *table) {
                    if (n == j.get<std::string>()) {
                        static_cast<C&>(c).*member = v;
                        return;
                    }
                }
            }
            throw value_error("expected " + kind);
        };
        f.get = [member, table](const component& c) -> json_tree {
            for (const auto& [n, v] : *table) {
                if (v == static_cast<const C&>(c).*member) {
                    return n;
                }
            }
            return nullptr;
        };
        f.copy = [member](const component& from, component& to, const remap_fn&) {
            static_cast<C&>(to).*member = static_cast<const C&>(from).*member;
        };
        type_.fields.push_back(std::move(f));
        return *this;
    }

    template <class R, class B> type_builder& op(std::string name, R (B::*fn)()) {
        static_assert(std::is_base_of_v<B, C>);
        op_desc o;
        o.name = std::move(name);
        o.call = [fn](component& c, const op_argument&) { (static_cast<C&>(c).*fn)(); };
        type_.ops.push_back(std::move(o));
        return *this;
    }

    template <class R, class A, class B> type_builder& op(std::string name, R (B::*fn)(A)) {
        static_assert(std::is_base_of_v<B, C>);
        op_desc o;
        o.name = std::move(name);
        o.arg = arg_traits<A>::kind;
        if constexpr (arg_traits<A>::kind == arg_kind::component_ref) {
            o.arg_type = registered_name(types_, typeid(std::remove_pointer_t<A>));
        }
        o.call = [fn](component& c, const op_argument& a) {
            (static_cast<C&>(c).*fn)(arg_traits<A>::get(a));
        };
        type_.ops.push_back(std::move(o));
        return *this;
    }

  private:
    registry& types_;
    component_type& type_;
};

// Every component type, by the name scene files use.
// The header of a type registered in `registering_file`: the one named after it in that file's folder.
std::string header_beside(std::string_view registering_file, const std::string& name);

// The source file that registers a type, taken where `registry::add` is called. (__builtin_FILE, which GCC
// and clang both give, rather than std::source_location: the clang of the fuzz build has no
// <source_location> with this standard library.) Explicit, so that a header named as a string literal
// takes the other `add`.
struct registered_in {
    explicit registered_in(const char* path) : file(path) {}
    const char* file;
};

class registry {
  public:
    // Registers C under `name`, declared in a header of that name beside the registering file.
    template <class C>
    type_builder<C> add(std::string name, registered_in where = registered_in(__builtin_FILE())) {
        std::string file = header_beside(where.file, name);
        return add<C>(std::move(name), std::move(file));
    }
    // Registers C under `name`, declared in `file` (a path from the source root).
    template <class C> type_builder<C> add(std::string name, std::string file) {
        auto t = std::make_unique<component_type>();
        t->name = name;
        t->file = std::move(file);
        t->type = typeid(C);
        t->create = [] { return std::make_unique<C>(); };
        t->updates = declares_update<C>;
        t->lays_out = declares_layout<C>;
        component_type& ref = *t;
        by_index_[typeid(C)] = t.get();
        by_name_[std::move(name)] = std::move(t);
        return type_builder<C>(*this, ref);
    }

    const component_type* find(std::string_view name) const;
    const component_type* find(std::type_index t) const;
    // Every registered type, by name.
    std::vector<const component_type*> all() const;
    std::unique_ptr<component> create(const component_type& t) const;
    // Reflected access by name, for the test driver; throws value_error with a readable reason.
    const field_desc& field_of(const component_type& t, std::string_view field) const;
    const op_desc& op_of(const component_type& t, std::string_view op) const;

  private:
    std::map<std::string, std::unique_ptr<component_type>, std::less<>> by_name_;
    std::map<std::type_index, const component_type*> by_index_;
};

} // namespace kr
