#pragma once

// What the tests of every scene share: the scene files, and the panels to show to see an object.
#include "platform/scene/object.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace kr::testing {

inline std::vector<std::string> semua_adegan() {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(KR_SOURCE_DIR) / "scenes")) {
        if (entry.path().extension() == ".json") {
            names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The hidden objects above an object (and itself), outermost first: what must be shown to see it.
inline std::vector<object*> tersembunyi_di_atas(object& o) {
    std::vector<object*> chain;
    for (object* at = &o; at != nullptr; at = at->parent()) {
        if (!at->active_self()) {
            chain.insert(chain.begin(), at);
        }
    }
    return chain;
}

// Calls `f(o)` for every object that is no template, hidden ones too.
template <class F> void setiap_objek(object& o, F&& f) {
    if (o.is_template()) {
        return;
    }
    f(o);
    for (std::size_t i = 0; i < o.child_count(); ++i) {
        setiap_objek(*o.child(i), f);
    }
}

template <class F> void setiap_objek(scene_runtime& rt, F&& f) {
    for (const auto* list : {&rt.roots(), &rt.persistent_roots()}) {
        for (const auto& root : *list) {
            setiap_objek(*root, f);
        }
    }
}

} // namespace kr::testing
