#pragma once

#include <opencv2/core.hpp>

#include <cstdint>

namespace kr {

// frame: a new frame was read; waiting: none has come yet, ask again; gone: the source has ended or is lost.
enum class frame_read : std::uint8_t { frame, waiting, gone };

// Where the camera's frames come from: a V4L2 device, or a video file standing in for one.
class frame_source {
  public:
    frame_source() = default;
    frame_source(const frame_source&) = delete;
    frame_source& operator=(const frame_source&) = delete;
    virtual ~frame_source() = default;

    // The next frame (three bytes a pixel, blue, green, red) and, for a file, the second it was filmed at.
    // Waits a tenth of a second at most.
    virtual frame_read next(cv::Mat& frame, double& filmed_at) = 0;
    // Whether frames come as they are filmed (a device) rather than as fast as they are read (a file).
    virtual bool live() const = 0;
};

} // namespace kr
