#include "platform/camera/feature_recognizer.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <map>

namespace kr {

namespace {

// A frame feature is kept when the nearest reference feature the index finds is clearly nearer than the
// nearest one it finds of any other banknote.
constexpr float ratio = 0.8f;
constexpr int neighbours = 4;
constexpr int least_matches = 8;
constexpr int least_inliers = 8;
constexpr double reprojection_pixels = 5.0;
// ORB finds no feature this near a picture's edge.
constexpr int edge_pixels = 31;
// The sizes a reference is learnt at: a banknote far from the camera meets features of its own size.
constexpr std::array<double, 3> reference_scales{1.0, 0.6, 0.35};

cv::Mat grey_of(const cv::Mat& picture) {
    if (picture.channels() == 1) {
        return picture;
    }
    cv::Mat grey;
    cv::cvtColor(picture, grey, cv::COLOR_BGR2GRAY);
    return grey;
}

double side(const cv::Point2f& a, const cv::Point2f& b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// A banknote seen from the front or somewhat tilted: a convex quadrilateral, neither tiny nor larger than
// the frame, whose opposite sides are alike and whose shape is not far from the reference's.
bool sane_shape(const std::array<cv::Point2f, 4>& c, cv::Size reference, cv::Size frame) {
    const std::vector<cv::Point2f> quad(c.begin(), c.end());
    if (!cv::isContourConvex(quad)) {
        return false;
    }
    const double area = cv::contourArea(quad);
    const double frame_area = static_cast<double>(frame.area());
    if (area < 0.004 * frame_area || area > 1.5 * frame_area) {
        return false;
    }
    const double top = side(c[0], c[1]);
    const double right = side(c[1], c[2]);
    const double bottom = side(c[2], c[3]);
    const double left = side(c[3], c[0]);
    auto alike = [](double a, double b) { return a > 0 && b > 0 && a / b < 2.5 && b / a < 2.5; };
    const double aspect = (top + bottom) / (left + right);
    const double reference_aspect = static_cast<double>(reference.width) / reference.height;
    return alike(top, bottom) && alike(left, right) && alike(aspect, reference_aspect);
}

bool inside(const std::array<cv::Point2f, 4>& quad, cv::Point2f p) {
    const std::vector<cv::Point2f> q(quad.begin(), quad.end());
    return cv::pointPolygonTest(q, p, false) >= 0;
}

cv::Point2f centre(const std::array<cv::Point2f, 4>& c) {
    return (c[0] + c[1] + c[2] + c[3]) * 0.25f;
}

} // namespace

// The frame's pyramid starts one step above the frame itself, so that a banknote a fifth of the frame
// wide still gives enough features. The index hashes 18 of a descriptor's bits in each of 5 tables and
// also looks in the buckets one bit away: comparing every frame feature with every reference feature
// took most of a frame's time.
feature_recognizer::feature_recognizer()
    : reference_features_(cv::ORB::create(600, 1.2f, 8, edge_pixels, 0, 2, cv::ORB::HARRIS_SCORE, 31, 12)),
      frame_features_(cv::ORB::create(1000, 1.2f, 9, edge_pixels, 1, 2, cv::ORB::HARRIS_SCORE, 31, 10)),
      matcher_(cv::makePtr<cv::flann::LshIndexParams>(5, 18, 1)) {}

bool feature_recognizer::add_reference(const std::string& value_text, const cv::Mat& picture) {
    if (picture.empty()) {
        return false;
    }
    const cv::Mat grey = grey_of(picture);
    bool learnt = false;
    for (const double scale : reference_scales) {
        cv::Mat sized;
        cv::resize(grey, sized, {}, scale, scale, cv::INTER_AREA);
        reference r{value_text, sized.size(), {}};
        // Its edges carried outwards, so that features reach the banknote's own edges: a small one has
        // little else.
        cv::copyMakeBorder(sized, sized, edge_pixels, edge_pixels, edge_pixels, edge_pixels,
                           cv::BORDER_REPLICATE);
        cv::Mat descriptors;
        reference_features_->detectAndCompute(sized, cv::noArray(), r.keypoints, descriptors);
        for (cv::KeyPoint& k : r.keypoints) {
            k.pt -= cv::Point2f(static_cast<float>(edge_pixels), static_cast<float>(edge_pixels));
        }
        if (r.keypoints.size() < static_cast<std::size_t>(least_inliers) * 2) {
            continue;
        }
        const int index = static_cast<int>(references_.size());
        for (int k = 0; k < descriptors.rows; ++k) {
            rows_.emplace_back(index, k);
        }
        descriptors_.push_back(descriptors);
        references_.push_back(std::move(r));
        learnt = true;
    }
    trained_ = false;
    return learnt;
}

std::vector<sighting> feature_recognizer::recognise(const cv::Mat& frame) {
    std::vector<sighting> found;
    if (references_.empty() || frame.empty()) {
        return found;
    }
    if (!trained_) {
        matcher_.clear();
        matcher_.add(std::vector<cv::Mat>{descriptors_});
        matcher_.train();
        trained_ = true;
    }
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    frame_features_->detectAndCompute(grey_of(frame), cv::noArray(), keypoints, descriptors);
    if (descriptors.empty()) {
        return found;
    }
    std::vector<std::vector<cv::DMatch>> knn;
    matcher_.knnMatch(descriptors, knn, neighbours);

    struct pairs {
        std::vector<cv::Point2f> from_reference;
        std::vector<cv::Point2f> in_frame;
    };
    std::map<int, pairs> by_reference;
    for (const std::vector<cv::DMatch>& m : knn) {
        if (m.empty()) {
            continue;
        }
        const auto [best_reference, best_point] = rows_[static_cast<std::size_t>(m[0].trainIdx)];
        const std::string& value = references_[static_cast<std::size_t>(best_reference)].value_text;
        float other = 256.0f;
        for (std::size_t j = 1; j < m.size(); ++j) {
            const int r = rows_[static_cast<std::size_t>(m[j].trainIdx)].first;
            if (references_[static_cast<std::size_t>(r)].value_text != value) {
                other = m[j].distance;
                break;
            }
        }
        if (m[0].distance >= ratio * other) {
            continue;
        }
        pairs& p = by_reference[best_reference];
        p.from_reference.push_back(references_[static_cast<std::size_t>(best_reference)]
                                       .keypoints[static_cast<std::size_t>(best_point)]
                                       .pt);
        p.in_frame.push_back(keypoints[static_cast<std::size_t>(m[0].queryIdx)].pt);
    }

    for (const auto& [index, p] : by_reference) {
        if (static_cast<int>(p.in_frame.size()) < least_matches) {
            continue;
        }
        cv::Mat mask;
        const cv::Mat h = cv::findHomography(p.from_reference, p.in_frame, cv::RANSAC, reprojection_pixels,
                                             mask, 500, 0.995);
        if (h.empty() || cv::determinant(h(cv::Rect(0, 0, 2, 2))) <= 0) {
            continue;
        }
        const int inliers = cv::countNonZero(mask);
        if (inliers < least_inliers) {
            continue;
        }
        const reference& r = references_[static_cast<std::size_t>(index)];
        const std::vector<cv::Point2f> box{
            {0, 0},
            {static_cast<float>(r.size.width), 0},
            {static_cast<float>(r.size.width), static_cast<float>(r.size.height)},
            {0, static_cast<float>(r.size.height)}};
        std::vector<cv::Point2f> projected;
        cv::perspectiveTransform(box, projected, h);
        sighting s{r.value_text, {projected[0], projected[1], projected[2], projected[3]}, inliers};
        if (sane_shape(s.corners, r.size, frame.size())) {
            found.push_back(std::move(s));
        }
    }
    // The best sighting of each value, and of two that lie on one another only the better: one banknote
    // is never two.
    std::sort(found.begin(), found.end(),
              [](const sighting& a, const sighting& b) { return a.inliers > b.inliers; });
    std::vector<sighting> kept;
    for (sighting& s : found) {
        const bool taken = std::any_of(kept.begin(), kept.end(), [&s](const sighting& k) {
            return k.value_text == s.value_text || inside(k.corners, centre(s.corners)) ||
                   inside(s.corners, centre(k.corners));
        });
        if (!taken) {
            kept.push_back(std::move(s));
        }
    }
    return kept;
}

} // namespace kr
