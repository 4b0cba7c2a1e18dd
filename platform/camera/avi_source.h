#pragma once

#include "platform/camera/frame_source.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kr {

// A motion-JPEG AVI file standing in for a camera (what tools/uang_kamera.py writes): its frames read one
// after another from the file's movie list, each decoded as a JPEG picture.
class avi_source final : public frame_source {
  public:
    // False with a reason when the file cannot be read or is no motion-JPEG AVI.
    bool open(const std::filesystem::path& file, std::string& error);
    frame_read next(cv::Mat& frame, double& filmed_at) override;
    bool live() const override { return false; }

  private:
    std::ifstream in_;
    double frame_rate_ = 0.0;
    long frames_read_ = 0;
    // The end of the movie list in the file.
    std::streamoff movie_end_ = 0;
    std::vector<std::uint8_t> jpeg_;
};

} // namespace kr
