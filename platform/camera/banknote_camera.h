#pragma once

#include "platform/media/video_clip.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kr {

// A picture the camera learns a banknote from: its value as plain decimal text, a name for the log, and
// its pixels (three bytes each in blue, green, red order, row after row).
struct camera_reference {
    std::string value_text;
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgr;
};

// starting: the camera is being opened; not_found: there is none, or it went away.
enum class camera_state : std::uint8_t { off, starting, watching, not_found };

// What the camera module is asked for when it starts.
struct camera_request {
    // A V4L2 device (/dev/videoN), a video file standing in for a camera, or empty for the first device.
    std::string source;
    std::vector<camera_reference> references;
    // Photos of real banknotes: every NAME/*.jpg in this folder teaches the banknote of value NAME.
    std::filesystem::path photo_folder;
    // Hears each banknote shown, as its value text; called on the camera's own thread.
    std::function<void(const std::string& value_text)> on_banknote;
};

// Whether a camera source names a device (or asks for the first one found) rather than a video file.
inline bool names_camera_device(const std::string& source) {
    return source.empty() || source.rfind("/dev/", 0) == 0;
}

// A camera that watches for banknotes on threads of its own: the newest frame is recognised while older
// ones are dropped, and each banknote shown is presented to the recogniser once per showing. Lives in a
// module of its own with OpenCV (kenal-rupiah-camera.so); camera_service loads it.
class banknote_camera {
  public:
    banknote_camera() = default;
    banknote_camera(const banknote_camera&) = delete;
    banknote_camera& operator=(const banknote_camera&) = delete;
    virtual ~banknote_camera() = default;

    virtual camera_state state() const = 0;
    // The newest picture to show (mirrored, the banknotes just recognised outlined), when it is newer than
    // `into.frame`; false leaves `into` as it was.
    virtual bool newest_picture(video_picture& into) = 0;
};

} // namespace kr
