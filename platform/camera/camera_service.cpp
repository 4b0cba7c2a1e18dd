#include "platform/camera/camera_service.h"

#include "platform/device/log.h"
#include "platform/device/resources.h"
#include "platform/recognizer/banknote_recognizer.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace kr {

namespace {

constexpr const char* module_name = "camera";
using open_function = banknote_camera* (*)(const camera_request&, std::string&);

struct camera_module {
    open_function open = nullptr;
    std::string error;
};

std::vector<std::filesystem::path> module_places() {
    if (const char* named = std::getenv("KENAL_RUPIAH_CAMERA_MODULE"); named != nullptr && *named != '\0') {
        return {named};
    }
    const std::filesystem::path here = resources::running_executable(nullptr).parent_path();
    return {here / KR_CAMERA_MODULE_NAME,
            (here / KR_CAMERA_MODULE_FROM_BIN / KR_CAMERA_MODULE_NAME).lexically_normal()};
}

// Loaded once, when a scene first starts the camera, and kept for the rest of the run.
camera_module load_module() {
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

} // namespace

camera_service::camera_service(std::string source, banknote_recognizer& reports,
                               std::filesystem::path photo_folder)
    : source_(std::move(source)), reports_(reports), photo_folder_(std::move(photo_folder)) {}

camera_service::~camera_service() = default;

void camera_service::start(std::vector<camera_reference> references) {
    if (camera_ || source_ == "none") {
        return;
    }
    static const camera_module module = load_module();
    if (module.open == nullptr) {
        log_line(module_name, "the camera cannot be loaded: " + module.error);
        return;
    }
    camera_request request;
    request.source = source_;
    request.references = std::move(references);
    request.photo_folder = photo_folder_;
    request.on_banknote = [this](const std::string& value_text) { reports_.present(value_text); };
    std::string error;
    camera_.reset(module.open(request, error));
    if (!camera_) {
        log_line(module_name, "no camera: " + error);
    }
}

void camera_service::stop() {
    camera_.reset();
}

camera_state camera_service::state() const {
    if (source_ == "none") {
        return camera_state::off;
    }
    return camera_ ? camera_->state() : camera_state::not_found;
}

bool camera_service::newest_picture(video_picture& into) {
    return camera_ && camera_->newest_picture(into);
}

} // namespace kr
