#include "platform/camera/v4l2_source.h"

#include "platform/camera/jpeg_picture.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace kr {

namespace {

constexpr int wanted_width = 640;
constexpr int wanted_height = 480;
constexpr unsigned buffer_count = 4;
constexpr int poll_milliseconds = 100;
constexpr std::chrono::seconds stalled{2};

// An ioctl, again when a signal interrupted it.
int control(int fd, unsigned long request, void* argument) {
    int result = 0;
    do {
        result = ioctl(fd, request, argument);
    } while (result == -1 && errno == EINTR);
    return result;
}

} // namespace

v4l2_source::~v4l2_source() {
    if (streaming_) {
        v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        control(fd_, VIDIOC_STREAMOFF, &type);
    }
    for (const mapping& m : buffers_) {
        munmap(m.start, m.length);
    }
    if (fd_ >= 0) {
        close(fd_);
    }
}

bool v4l2_source::fail(const char* what, std::string& error) {
    error = std::string(what) + " failed on " + device_ + ": " + std::strerror(errno);
    return false;
}

bool v4l2_source::open(const std::string& device, std::string& error) {
    device_ = device;
    fd_ = ::open(device.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        return fail("open", error);
    }
    v4l2_capability caps{};
    if (control(fd_, VIDIOC_QUERYCAP, &caps) == -1) {
        return fail("VIDIOC_QUERYCAP", error);
    }
    const std::uint32_t device_caps =
        (caps.capabilities & V4L2_CAP_DEVICE_CAPS) != 0 ? caps.device_caps : caps.capabilities;
    if ((device_caps & V4L2_CAP_VIDEO_CAPTURE) == 0 || (device_caps & V4L2_CAP_STREAMING) == 0) {
        error = device + " captures no streamed video";
        return false;
    }
    v4l2_format format{};
    for (const std::uint32_t pixels : {V4L2_PIX_FMT_MJPEG, V4L2_PIX_FMT_YUYV}) {
        format = {};
        format.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        format.fmt.pix.width = wanted_width;
        format.fmt.pix.height = wanted_height;
        format.fmt.pix.pixelformat = pixels;
        format.fmt.pix.field = V4L2_FIELD_ANY;
        if (control(fd_, VIDIOC_S_FMT, &format) == -1) {
            return fail("VIDIOC_S_FMT", error);
        }
        if (format.fmt.pix.pixelformat == pixels) {
            break;
        }
    }
    format_ = format.fmt.pix.pixelformat;
    if (format_ != V4L2_PIX_FMT_MJPEG && format_ != V4L2_PIX_FMT_YUYV) {
        error = device + " gives neither motion JPEG nor YUYV";
        return false;
    }
    width_ = static_cast<int>(format.fmt.pix.width);
    height_ = static_cast<int>(format.fmt.pix.height);
    // Some drivers leave the line length to be worked out.
    bytes_per_line_ = std::max(static_cast<int>(format.fmt.pix.bytesperline), 2 * width_);
    v4l2_requestbuffers request{};
    request.count = buffer_count;
    request.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    request.memory = V4L2_MEMORY_MMAP;
    if (control(fd_, VIDIOC_REQBUFS, &request) == -1) {
        return fail("VIDIOC_REQBUFS", error);
    }
    for (unsigned i = 0; i < request.count; ++i) {
        v4l2_buffer buffer{};
        buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
        buffer.memory = V4L2_MEMORY_MMAP;
        buffer.index = i;
        if (control(fd_, VIDIOC_QUERYBUF, &buffer) == -1) {
            return fail("VIDIOC_QUERYBUF", error);
        }
        void* start = mmap(nullptr, buffer.length, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, buffer.m.offset);
        if (start == MAP_FAILED) {
            return fail("mmap", error);
        }
        buffers_.push_back({start, buffer.length});
        if (control(fd_, VIDIOC_QBUF, &buffer) == -1) {
            return fail("VIDIOC_QBUF", error);
        }
    }
    v4l2_buf_type type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (control(fd_, VIDIOC_STREAMON, &type) == -1) {
        return fail("VIDIOC_STREAMON", error);
    }
    streaming_ = true;
    last_frame_ = std::chrono::steady_clock::now();
    return true;
}

frame_read v4l2_source::next(cv::Mat& frame, double& /*filmed_at*/) {
    pollfd ready{fd_, POLLIN, 0};
    const int polled = poll(&ready, 1, poll_milliseconds);
    if (polled == -1 && errno != EINTR) {
        return frame_read::gone;
    }
    if ((ready.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) {
        return frame_read::gone;
    }
    v4l2_buffer buffer{};
    buffer.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    buffer.memory = V4L2_MEMORY_MMAP;
    if (polled <= 0 || control(fd_, VIDIOC_DQBUF, &buffer) == -1) {
        const bool no_frame_yet = polled <= 0 || errno == EAGAIN;
        return no_frame_yet && std::chrono::steady_clock::now() - last_frame_ < stalled ? frame_read::waiting
                                                                                        : frame_read::gone;
    }
    if (buffer.index >= buffers_.size()) {
        return frame_read::gone;
    }
    auto* pixels = static_cast<std::uint8_t*>(buffers_[buffer.index].start);
    bool read = false;
    if (format_ == V4L2_PIX_FMT_MJPEG) {
        read = decode_jpeg(pixels, buffer.bytesused, false, frame);
    } else if (buffer.bytesused >= static_cast<std::uint32_t>(bytes_per_line_ * height_)) {
        cv::cvtColor(cv::Mat(height_, width_, CV_8UC2, pixels, static_cast<std::size_t>(bytes_per_line_)),
                     frame, cv::COLOR_YUV2BGR_YUYV);
        read = true;
    }
    if (control(fd_, VIDIOC_QBUF, &buffer) == -1) {
        return frame_read::gone;
    }
    if (!read) {
        // A broken frame is passed over.
        return frame_read::waiting;
    }
    last_frame_ = std::chrono::steady_clock::now();
    return frame_read::frame;
}

} // namespace kr
