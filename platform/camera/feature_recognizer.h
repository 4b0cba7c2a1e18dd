#pragma once

#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/flann.hpp>

#include <array>
#include <string>
#include <vector>

namespace kr {

// A banknote found in a frame: its value, the corners of its picture in the frame (top left, top right,
// bottom right, bottom left) and the matches that agreed on them.
struct sighting {
    std::string value_text;
    std::array<cv::Point2f, 4> corners;
    int inliers = 0;
};

// Recognises the banknotes of its reference pictures in camera frames: ORB features of each reference
// (learnt at three sizes, out to the picture's edges) looked up for the frame's in a hash index of their
// bits, kept when clearly nearer than any feature of another banknote found there, then confirmed by a
// homography (RANSAC) with enough agreeing matches and a sane shape.
class feature_recognizer {
  public:
    feature_recognizer();
    // False when the picture gives too few features to be recognised by.
    bool add_reference(const std::string& value_text, const cv::Mat& picture);
    // Every banknote in the frame (colour or grey), at most one per value, the best first.
    std::vector<sighting> recognise(const cv::Mat& frame);

  private:
    struct reference {
        std::string value_text;
        cv::Size size;
        std::vector<cv::KeyPoint> keypoints;
    };
    cv::Ptr<cv::Feature2D> reference_features_;
    cv::Ptr<cv::Feature2D> frame_features_;
    std::vector<reference> references_;
    // Every reference's descriptors, one row each, and the reference and keypoint each row comes from.
    cv::Mat descriptors_;
    std::vector<std::pair<int, int>> rows_;
    cv::FlannBasedMatcher matcher_;
    bool trained_ = false;
};

} // namespace kr
