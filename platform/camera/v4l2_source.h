#pragma once

#include "platform/camera/frame_source.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace kr {

// A V4L2 webcam: 640x480 in motion JPEG or else YUYV, read from buffers mapped from the driver. A device
// that gives no frame for two seconds counts as gone.
class v4l2_source final : public frame_source {
  public:
    v4l2_source() = default;
    ~v4l2_source() override;
    // Opens and starts the device; false with a reason (the call that failed and why) otherwise.
    bool open(const std::string& device, std::string& error);
    frame_read next(cv::Mat& frame, double& filmed_at) override;
    bool live() const override { return true; }

  private:
    struct mapping {
        void* start = nullptr;
        std::size_t length = 0;
    };
    bool fail(const char* what, std::string& error);

    std::string device_;
    int fd_ = -1;
    std::uint32_t format_ = 0;
    int width_ = 0;
    int height_ = 0;
    int bytes_per_line_ = 0;
    std::vector<mapping> buffers_;
    bool streaming_ = false;
    std::chrono::steady_clock::time_point last_frame_;
};

} // namespace kr
