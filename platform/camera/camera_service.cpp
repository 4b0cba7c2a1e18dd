#include "platform/camera/camera_service.h"

#include "platform/camera/camera_module.h"
#include "platform/device/log.h"
#include "platform/recognizer/banknote_recognizer.h"

namespace kr {

namespace {

constexpr const char* module_name = "camera";
constexpr std::chrono::seconds look_again{1};

// Whether the camera device is there: the one named, or any /dev/videoN for the first found.
bool device_present(const std::string& source) {
    std::error_code ec;
    if (!source.empty()) {
        return std::filesystem::exists(source, ec);
    }
    for (const auto& entry : std::filesystem::directory_iterator("/dev", ec)) {
        if (entry.path().filename().string().starts_with("video")) {
            return true;
        }
    }
    return false;
}

} // namespace

camera_service::camera_service(std::string source, banknote_recognizer& reports,
                               std::filesystem::path photo_folder)
    : source_(std::move(source)), reports_(reports), photo_folder_(std::move(photo_folder)) {}

camera_service::~camera_service() = default;

void camera_service::start(references_maker references) {
    if (camera_ || waiting_for_device_ || source_ == "none") {
        return;
    }
    references_ = std::move(references);
    open_when_found();
}

void camera_service::open_when_found() {
    const bool was_waiting = waiting_for_device_;
    waiting_for_device_ = names_camera_device(source_) && !device_present(source_);
    if (waiting_for_device_) {
        if (!was_waiting) {
            log_line(module_name, "no camera at " + (source_.empty() ? std::string("/dev/video*") : source_) +
                                      "; looking again every second");
        }
        next_look_ = std::chrono::steady_clock::now() + look_again;
        return;
    }
    static const camera_module module = load_camera_module();
    if (module.open == nullptr) {
        log_line(module_name, "the camera cannot be loaded: " + module.error);
        return;
    }
    camera_request request;
    request.source = source_;
    if (references_) {
        request.references = references_();
        references_ = nullptr;
    }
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
    waiting_for_device_ = false;
    references_ = nullptr;
}

camera_state camera_service::state() const {
    if (source_ == "none") {
        return camera_state::off;
    }
    return camera_ ? camera_->state() : camera_state::not_found;
}

bool camera_service::newest_picture(video_picture& into) {
    if (waiting_for_device_ && std::chrono::steady_clock::now() >= next_look_) {
        open_when_found();
    }
    return camera_ && camera_->newest_picture(into);
}

} // namespace kr
