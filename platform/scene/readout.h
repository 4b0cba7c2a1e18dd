#pragma once

#include "platform/scene/registry.h"

namespace kr {

// A value that a component shows to scripts (the test driver's `get`) but that no scene may set, such as
// a video player's current frame: the loader refuses it with a message that says so.
template <class T> struct readout { T value{}; };

template <class T> struct value_traits<readout<T>> {
    static constexpr bool reference = false;
    static std::string kind(const registry&) { return "nothing: the component sets this value itself"; }
    static void read(const json_tree&, readout<T>&, const value_context& ctx) {
        throw value_error("expected " + kind(*ctx.types));
    }
    static json_tree write(const readout<T>& v) { return v.value; }
    static void copy(const readout<T>& from, readout<T>& to, const remap_fn&) { to = from; }
};

} // namespace kr
