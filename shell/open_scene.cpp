#include "shell/open_scene.h"

#include "platform/scene/scene_runtime.h"

namespace kr {

void open_scene::open() {
    runtime().load_scene(scene_name);
}

void open_scene::open_scene_baru(const std::string& scene) {
    runtime().load_scene(scene);
}

} // namespace kr
