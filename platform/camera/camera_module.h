#pragma once

#include "platform/camera/banknote_camera.h"

#include <string>

namespace kr {

// The camera module's entry point: open, or null with error saying why no module could be loaded.
struct camera_module {
    using open_function = banknote_camera* (*)(const camera_request&, std::string&);
    open_function open = nullptr;
    std::string error;
};

// Loads the camera module (kenal-rupiah-camera.so beside the game, or where KENAL_RUPIAH_CAMERA_MODULE
// names); the web game has none.
camera_module load_camera_module();

} // namespace kr
