#include "platform/camera/camera_module.h"

// The web game has no camera module (OpenCV is not built for the browser): the camera is never found, and
// a scene that starts it shows it as missing, as it does on a desktop without a camera.
namespace kr {

camera_module load_camera_module() {
    return camera_module{nullptr, "the browser build has no camera"};
}

} // namespace kr
