#pragma once

#include "platform/camera/banknote_camera.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kr {

class banknote_recognizer;

// The game's camera. Nothing of it runs, and OpenCV stays unloaded, until a scene starts it; `none` as the
// source keeps it off. A camera that cannot be opened, or that goes away, leaves the state not_found with
// one log line, and is looked for again while the camera is started. While no camera device is there at
// all (no /dev/video*, or not the one named), OpenCV stays unloaded too: the device is looked for at most
// once a second, as the picture is asked for, and the camera opens when it appears.
class camera_service {
  public:
    camera_service(std::string source, banknote_recognizer& reports, std::filesystem::path photo_folder);
    ~camera_service();
    camera_service(const camera_service&) = delete;
    camera_service& operator=(const camera_service&) = delete;

    // What the recogniser learns, made only when a camera opens (drawing them takes a few hundred
    // milliseconds, for nothing while there is no camera).
    using references_maker = std::function<std::vector<camera_reference>()>;
    void start(references_maker references);
    void stop();
    camera_state state() const;
    bool newest_picture(video_picture& into);

  private:
    // Opens the camera, unless it is a device that is not there yet.
    void open_when_found();

    std::string source_;
    banknote_recognizer& reports_;
    std::filesystem::path photo_folder_;
    std::unique_ptr<banknote_camera> camera_;
    // Started while no device was there: what to open it with when one comes, and when to look again.
    bool waiting_for_device_ = false;
    references_maker references_;
    std::chrono::steady_clock::time_point next_look_;
};

} // namespace kr
