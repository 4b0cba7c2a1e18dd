#include "platform/camera/camera_view.h"

#include "platform/camera/camera_service.h"
#include "platform/scene/scene_runtime.h"

namespace kr {

void camera_view::update() {
    if (camera_service* camera = runtime().services().camera) {
        camera->newest_picture(picture_);
    }
}

const video_picture* camera_view::picture() const {
    return picture_.width > 0 ? &picture_ : nullptr;
}

std::uint64_t camera_view::picture_serial() const {
    return static_cast<std::uint64_t>(picture_.frame);
}

} // namespace kr
