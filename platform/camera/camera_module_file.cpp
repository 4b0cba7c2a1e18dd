#include "platform/camera/camera_module.h"

#include "platform/device/module_loader.h"

#include <cstring>

namespace kr {

camera_module load_camera_module() {
    camera_module module;
    void* found = module_symbol("KENAL_RUPIAH_CAMERA_MODULE", KR_CAMERA_MODULE_NAME,
                                "kr_open_banknote_camera", module.error);
    std::memcpy(&module.open, &found, sizeof found);
    return module;
}

} // namespace kr
