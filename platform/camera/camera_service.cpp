#include "platform/camera/camera_service.h"

#include "platform/camera/camera_module.h"
#include "platform/device/log.h"
#include "platform/recognizer/banknote_recognizer.h"

namespace kr {

namespace {

constexpr const char* module_name = "camera";

} // namespace

camera_service::camera_service(std::string source, banknote_recognizer& reports,
                               std::filesystem::path photo_folder)
    : source_(std::move(source)), reports_(reports), photo_folder_(std::move(photo_folder)) {}

camera_service::~camera_service() = default;

void camera_service::start(std::vector<camera_reference> references) {
    if (camera_ || source_ == "none") {
        return;
    }
    static const camera_module module = load_camera_module();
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
