#include "platform/camera/camera_module.h"

#include "platform/device/resources.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace kr {

namespace {

std::vector<std::filesystem::path> module_places() {
    if (const char* named = std::getenv("KENAL_RUPIAH_CAMERA_MODULE"); named != nullptr && *named != '\0') {
        return {named};
    }
    const std::filesystem::path here = resources::running_executable(nullptr).parent_path();
    return {here / KR_CAMERA_MODULE_NAME,
            (here / KR_CAMERA_MODULE_FROM_BIN / KR_CAMERA_MODULE_NAME).lexically_normal()};
}

} // namespace

camera_module load_camera_module() {
    camera_module module;
    for (const std::filesystem::path& place : module_places()) {
        void* handle = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* why = dlerror();
            module.error +=
                (module.error.empty() ? "" : "; ") + std::string(why != nullptr ? why : place.c_str());
            continue;
        }
        void* found = dlsym(handle, "kr_open_banknote_camera");
        if (found == nullptr) {
            module.error = place.string() + " holds no camera";
            return module;
        }
        std::memcpy(&module.open, &found, sizeof found);
        return module;
    }
    return module;
}

} // namespace kr
