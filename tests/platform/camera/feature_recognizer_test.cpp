#include "games/shopping/uang_mainan.h"
#include "platform/camera/feature_recognizer.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace kr {
namespace {

class feature_recognizer_test : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const camera_reference& r : referensi_uang_mainan(resources(KR_SOURCE_DIR))) {
            pictures_.emplace_back(
                r.value_text,
                cv::Mat(r.height, r.width, CV_8UC3, const_cast<std::uint8_t*>(r.bgr.data())).clone());
            ASSERT_TRUE(recognizer_.add_reference(r.value_text, pictures_.back().second)) << r.name;
        }
    }

    // A 640x480 frame of coloured blotches and noise.
    static cv::Mat background() {
        cv::RNG rng(7);
        cv::Mat frame(480, 640, CV_8UC3);
        rng.fill(frame, cv::RNG::UNIFORM, 60, 200);
        cv::GaussianBlur(frame, frame, {0, 0}, 6);
        for (int i = 0; i < 30; ++i) {
            cv::circle(frame, {rng.uniform(0, 640), rng.uniform(0, 480)}, rng.uniform(5, 60),
                       cv::Scalar(rng.uniform(0, 255), rng.uniform(0, 255), rng.uniform(0, 255)), -1);
        }
        return frame;
    }

    // The banknote of `index` drawn into the frame with its corners at `corners`.
    void place(cv::Mat& frame, std::size_t index, const std::vector<cv::Point2f>& corners) const {
        const cv::Mat& note = pictures_[index].second;
        const std::vector<cv::Point2f> box{{0, 0},
                                           {static_cast<float>(note.cols), 0},
                                           {static_cast<float>(note.cols), static_cast<float>(note.rows)},
                                           {0, static_cast<float>(note.rows)}};
        const cv::Mat h = cv::getPerspectiveTransform(box, corners);
        cv::warpPerspective(note, frame, h, frame.size(), cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
    }

    static std::vector<std::string> values(const std::vector<sighting>& seen) {
        std::vector<std::string> out;
        for (const sighting& s : seen) {
            out.push_back(s.value_text);
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    feature_recognizer recognizer_;
    std::vector<std::pair<std::string, cv::Mat>> pictures_;
};

TEST_F(feature_recognizer_test, a_tilted_banknote_is_named_and_outlined_where_it_lies) {
    cv::Mat frame = background();
    const std::vector<cv::Point2f> corners{{120, 140}, {430, 110}, {450, 280}, {140, 300}};
    place(frame, 3, corners);
    const std::vector<sighting> seen = recognizer_.recognise(frame);
    ASSERT_EQ(values(seen), std::vector<std::string>{pictures_[3].first});
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_LT(cv::norm(seen[0].corners[i] - corners[i]), 8.0) << "corner " << i;
    }
}

TEST_F(feature_recognizer_test, two_banknotes_in_one_frame_are_both_named_in_colour_and_in_grey) {
    cv::Mat frame = background();
    place(frame, 0, {{20, 40}, {300, 40}, {300, 180}, {20, 180}});
    place(frame, 6, {{330, 260}, {620, 250}, {625, 400}, {335, 410}});
    EXPECT_EQ(values(recognizer_.recognise(frame)), (std::vector<std::string>{"1000", "100000"}));
    cv::Mat grey;
    cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
    EXPECT_EQ(values(recognizer_.recognise(grey)), (std::vector<std::string>{"1000", "100000"}));
}

TEST_F(feature_recognizer_test, every_banknote_a_fifth_of_the_frame_wide_and_turned_is_named) {
    // 128 x 64 pixels, turned by a third of a right angle: a banknote held at arm's length.
    const cv::Point2f centre(300, 260);
    const float turn = static_cast<float>(CV_PI / 6);
    const cv::Point2f along(64 * std::cos(turn), 64 * std::sin(turn));
    const cv::Point2f across(-32 * std::sin(turn), 32 * std::cos(turn));
    for (std::size_t i = 0; i < pictures_.size(); ++i) {
        cv::Mat frame = background();
        place(frame, i,
              {centre - along - across, centre + along - across, centre + along + across,
               centre - along + across});
        EXPECT_EQ(values(recognizer_.recognise(frame)), std::vector<std::string>{pictures_[i].first});
    }
}

TEST_F(feature_recognizer_test, a_frame_without_a_banknote_names_none) {
    EXPECT_TRUE(recognizer_.recognise(background()).empty());
    EXPECT_TRUE(recognizer_.recognise(cv::Mat(480, 640, CV_8UC3, cv::Scalar(255, 255, 255))).empty());
    EXPECT_TRUE(recognizer_.recognise(cv::Mat()).empty());
}

} // namespace
} // namespace kr
