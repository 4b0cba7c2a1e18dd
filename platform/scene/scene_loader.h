#pragma once

#include "platform/scene/object.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kr {

class scene_runtime;

struct scene_build {
    std::vector<std::unique_ptr<object>> roots;
    std::vector<std::unique_ptr<object>> templates;
};

// Builds every object, component and field value of a scene file, strictly: the first error throws a
// scene_error naming the file, the place in it and what was expected. References may name objects of
// this scene ("Canvas/panel"), its templates ("$templates/5000/label") and objects kept across scenes.
scene_build build_scene(scene_runtime& runtime, std::string_view text, const std::string& source);

} // namespace kr
