#include "shell/opening.h"

#include "platform/scene/scene_runtime.h"

namespace kr {

void opening::open_scene() {
    runtime().load_scene(scene_name);
}

} // namespace kr
