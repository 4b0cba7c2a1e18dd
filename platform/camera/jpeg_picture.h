#pragma once

#include <opencv2/core.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace kr {

// Decodes a JPEG picture (a photo, or one frame of a motion-JPEG camera or video) into `into`: three
// bytes a pixel in blue, green, red order, or one of grey. False, `into` emptied, when it is no JPEG or
// libjpeg gives up on it.
bool decode_jpeg(const std::uint8_t* data, std::size_t size, bool grey, cv::Mat& into);

// The JPEG file decoded as above; false when it cannot be read.
bool read_jpeg_file(const std::filesystem::path& file, bool grey, cv::Mat& into);

} // namespace kr
