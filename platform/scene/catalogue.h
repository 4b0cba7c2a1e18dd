#pragma once

#include "platform/scene/registry.h"

namespace kr {

// What the registry knows, for people and for the test that holds docs/scenes.md to it: every type by
// name with the header that declares it, its fields (name and the kind of value a scene gives) and its
// operations (name and the argument they take, null for none).
//
//     [{"type": "bgm", "file": "shell/bgm.h", "fields": [], "operations": []}, …]
json_tree catalogue(const registry& types);

} // namespace kr
