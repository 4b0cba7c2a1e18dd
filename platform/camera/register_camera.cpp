#include "platform/camera/register_camera.h"

#include "platform/camera/camera_view.h"
#include "platform/scene/registry.h"

namespace kr {

void register_camera(registry& types) {
    types.add<camera_view>("camera_view");
}

} // namespace kr
