// The camera module: frames from a V4L2 device or a video file read on one thread, the newest of them
// recognised on another, the pictures to show made mirrored with the banknotes just seen outlined.
#include "platform/camera/avi_source.h"
#include "platform/camera/banknote_camera.h"
#include "platform/camera/feature_recognizer.h"
#include "platform/camera/jpeg_picture.h"
#include "platform/camera/presentation_tracker.h"
#include "platform/camera/v4l2_source.h"
#include "platform/device/log.h"

#include <opencv2/core/utils/logger.hpp>
#include <opencv2/imgproc.hpp>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace kr {

namespace {

constexpr const char* module_name = "camera";
constexpr int shown_width = 320;
constexpr double outline_seconds = 0.5;
using clock_type = std::chrono::steady_clock;

void learn_photos(feature_recognizer& recognizer, const std::filesystem::path& folder) {
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) {
        return;
    }
    for (const auto& value_dir : std::filesystem::directory_iterator(folder, ec)) {
        if (!value_dir.is_directory(ec)) {
            continue;
        }
        const std::string value = value_dir.path().filename().string();
        for (const auto& photo : std::filesystem::directory_iterator(value_dir.path(), ec)) {
            if (photo.path().extension() != ".jpg") {
                continue;
            }
            cv::Mat picture;
            if (read_jpeg_file(photo.path(), true, picture) && picture.cols > 640) {
                cv::resize(picture, picture, {640, picture.rows * 640 / picture.cols}, 0, 0, cv::INTER_AREA);
            }
            if (picture.empty() || !recognizer.add_reference(value, picture)) {
                log_line(module_name, "skipped the banknote photo " + photo.path().string() +
                                          ": it cannot be read or shows too little to be recognised by");
            }
        }
    }
}

class opencv_camera final : public banknote_camera {
  public:
    explicit opencv_camera(const camera_request& request)
        : request_(request), source_(request.source), on_banknote_(request.on_banknote) {
        // One core recognises; the game keeps the others.
        cv::setNumThreads(1);
        // What goes wrong is said in the game's own log lines.
        cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
        capturing_ = std::thread([this] { capture(); });
        recognising_ = std::thread([this] { recognise(); });
    }

    ~opencv_camera() override {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        newer_.notify_all();
        capturing_.join();
        recognising_.join();
    }

    camera_state state() const override { return state_.load(); }

    bool newest_picture(video_picture& into) override {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (shown_.frame <= into.frame) {
            return false;
        }
        into = shown_;
        return true;
    }

  private:
    // The device or file named, or the first device that opens; null with a reason.
    std::unique_ptr<frame_source> open(std::string& error) const {
        if (!names_camera_device(source_)) {
            auto file = std::make_unique<avi_source>();
            return file->open(source_, error) ? std::move(file) : nullptr;
        }
        // Of the first device found, why the first that is there could not be opened.
        for (int n = 0; n < (source_.empty() ? 10 : 1); ++n) {
            auto device = std::make_unique<v4l2_source>();
            std::string why;
            if (device->open(source_.empty() ? "/dev/video" + std::to_string(n) : source_, why)) {
                return device;
            }
            if (error.empty() || (error.starts_with("open failed") && !why.starts_with("open failed"))) {
                error = why;
            }
        }
        return nullptr;
    }

    // Waits for the time, or less when the camera is stopped; true when it was stopped.
    bool stopped_within(clock_type::duration d) {
        std::unique_lock<std::mutex> lock(mutex_);
        return newer_.wait_for(lock, d, [this] { return stopping_; });
    }

    void capture() {
        std::unique_ptr<frame_source> source;
        bool logged = false;
        while (!stopped_within(std::chrono::seconds(0))) {
            std::string error;
            if (!source && !(source = open(error))) {
                state_ = camera_state::not_found;
                if (!logged) {
                    log_line(module_name, "no camera: " + error + "; looking again every second");
                    logged = true;
                }
                if (stopped_within(std::chrono::seconds(1))) {
                    return;
                }
                continue;
            }
            if (state_ != camera_state::watching) {
                state_ = camera_state::watching;
                logged = false;
                started_ = clock_type::now();
            }
            cv::Mat frame;
            double filmed_at = 0.0;
            const frame_read read = source->next(frame, filmed_at);
            if (read == frame_read::frame) {
                if (!show(frame, source->live(), filmed_at)) {
                    return;
                }
                continue;
            }
            if (read == frame_read::waiting) {
                continue;
            }
            const bool file = !source->live();
            source.reset();
            state_ = camera_state::not_found;
            if (file) {
                // A video file that has ended is a camera gone for good; its last picture stays.
                log_line(module_name, "the video " + source_ + " standing in for the camera has ended");
                return;
            }
            log_line(module_name, "the camera " + source_ + " went away; looking for it again");
            logged = true;
        }
    }

    // Hands the frame to the recogniser and makes the picture to show; false when the camera was stopped
    // while a file's frame waited for its time.
    bool show(cv::Mat& frame, bool live, double filmed_at) {
        double seconds = std::chrono::duration<double>(clock_type::now() - started_).count();
        if (!live) {
            // A file stands in for a camera at the pace it was filmed at.
            seconds = filmed_at;
            const auto due = started_ + std::chrono::duration_cast<clock_type::duration>(
                                            std::chrono::duration<double>(seconds));
            if (stopped_within(due - clock_type::now())) {
                return false;
            }
        }
        cv::Mat shown;
        cv::resize(frame, shown, {shown_width, frame.rows * shown_width / frame.cols}, 0, 0, cv::INTER_AREA);
        const float scale = static_cast<float>(shown.cols) / static_cast<float>(frame.cols);
        cv::flip(shown, shown, 1);
        const std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& [s, when] : outlines_) {
            if (seconds - when > outline_seconds) {
                continue;
            }
            std::vector<cv::Point> quad;
            for (const cv::Point2f& c : s.corners) {
                quad.emplace_back(static_cast<int>(static_cast<float>(shown.cols) - c.x * scale),
                                  static_cast<int>(c.y * scale));
            }
            cv::polylines(shown, quad, true, cv::Scalar(40, 200, 60), 3, cv::LINE_AA);
        }
        cv::Mat rgba;
        cv::cvtColor(shown, rgba, cv::COLOR_BGR2RGBA);
        shown_.width = rgba.cols;
        shown_.height = rgba.rows;
        shown_.rgba.assign(rgba.data, rgba.data + rgba.total() * 4);
        ++shown_.frame;
        newest_ = std::move(frame);
        newest_seconds_ = seconds;
        newer_.notify_all();
        return true;
    }

    // The banknotes are learnt here, on the camera's own thread, so that the scene that starts the camera
    // does not wait for it.
    void learn() {
        for (const camera_reference& r : request_.references) {
            const cv::Mat picture(r.height, r.width, CV_8UC3, const_cast<std::uint8_t*>(r.bgr.data()));
            if (!recognizer_.add_reference(r.value_text, picture)) {
                log_line(module_name, "the picture " + r.name + " shows too little to be recognised by");
            }
        }
        learn_photos(recognizer_, request_.photo_folder);
        request_.references.clear();
    }

    void recognise() {
        learn();
        std::uint64_t done = 0;
        for (;;) {
            cv::Mat frame;
            double seconds = 0.0;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                newer_.wait(lock,
                            [&] { return stopping_ || static_cast<std::uint64_t>(shown_.frame) != done; });
                if (stopping_) {
                    return;
                }
                done = static_cast<std::uint64_t>(shown_.frame);
                frame = std::move(newest_);
                seconds = newest_seconds_;
            }
            if (frame.empty()) {
                continue;
            }
            const std::vector<sighting> seen = recognizer_.recognise(frame);
            std::vector<std::string> values;
            for (const sighting& s : seen) {
                values.push_back(s.value_text);
            }
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                // Only the newest sightings are outlined, for a moment.
                if (!seen.empty()) {
                    outlines_.clear();
                }
                for (const sighting& s : seen) {
                    outlines_.emplace_back(s, seconds);
                }
            }
            for (const std::string& value : tracker_.observe(seconds, values)) {
                on_banknote_(value);
            }
        }
    }

    camera_request request_;
    std::string source_;
    std::function<void(const std::string&)> on_banknote_;
    feature_recognizer recognizer_;
    presentation_tracker tracker_;
    std::atomic<camera_state> state_{camera_state::starting};
    clock_type::time_point started_ = clock_type::now();

    std::mutex mutex_;
    std::condition_variable newer_;
    bool stopping_ = false;
    video_picture shown_;
    cv::Mat newest_;
    double newest_seconds_ = 0.0;
    std::vector<std::pair<sighting, double>> outlines_;

    std::thread capturing_;
    std::thread recognising_;
};

} // namespace

} // namespace kr

extern "C" __attribute__((visibility("default"))) kr::banknote_camera*
kr_open_banknote_camera(const kr::camera_request& request, std::string& error) {
    try {
        return new kr::opencv_camera(request);
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}
