// The motion-JPEG AVI reader that stands in for a camera, and the JPEG decoder it shares with the
// webcams: AVI files made here chunk by chunk, whole, cut short and broken.
#include "platform/camera/avi_source.h"
#include "platform/camera/jpeg_picture.h"

#include "tests/support/temp_folder.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace kr {
namespace {

using bytes = std::vector<std::uint8_t>;

void put_u32(bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

bytes chunk(const std::string& id, const bytes& data) {
    bytes b(id.begin(), id.end());
    put_u32(b, static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    if (data.size() % 2 == 1) {
        b.push_back(0);
    }
    return b;
}

bytes list(const std::string& type, const std::vector<bytes>& chunks) {
    bytes data(type.begin(), type.end());
    for (const bytes& c : chunks) {
        data.insert(data.end(), c.begin(), c.end());
    }
    return chunk("LIST", data);
}

// A frame of one grey level, as JPEG.
bytes jpeg_of(int level) {
    bytes out;
    cv::imencode(".jpg", cv::Mat(48, 64, CV_8UC3, cv::Scalar(level, level, level)), out);
    return out;
}

// An AVI of these frames at 10 a second, compressed as `compression` says.
bytes avi(const std::vector<bytes>& frames, const std::string& compression = "MJPG") {
    bytes stream_header(56, 0);
    std::copy_n("vids", 4, stream_header.begin());
    std::copy_n(compression.begin(), 4, stream_header.begin() + 4);
    stream_header[20] = 1;  // scale
    stream_header[24] = 10; // rate
    bytes format(40, 0);
    format[0] = 40;
    std::copy_n(compression.begin(), 4, format.begin() + 16);
    std::vector<bytes> movie;
    for (const bytes& f : frames) {
        movie.push_back(chunk("00dc", f));
    }
    const bytes body = [&] {
        bytes b{'A', 'V', 'I', ' '};
        for (const bytes& part :
             {list("hdrl", {chunk("avih", bytes(56, 0)),
                            list("strl", {chunk("strh", stream_header), chunk("strf", format)})}),
              chunk("JUNK", bytes(7, 0)), list("movi", movie), chunk("idx1", bytes(16, 0))}) {
            b.insert(b.end(), part.begin(), part.end());
        }
        return b;
    }();
    return chunk("RIFF", body);
}

class avi_source_test : public ::testing::Test {
  protected:
    std::filesystem::path write(const bytes& b) {
        const std::filesystem::path file = folder_.path() / ("video" + std::to_string(++files_) + ".avi");
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        return file;
    }

    // The grey level of each frame read, and the second it was filmed at, until the file ends.
    static std::vector<std::pair<int, double>> frames_of(avi_source& source) {
        std::vector<std::pair<int, double>> seen;
        cv::Mat frame;
        double at = -1.0;
        while (source.next(frame, at) == frame_read::frame) {
            EXPECT_EQ(frame.type(), CV_8UC3);
            seen.emplace_back(static_cast<int>(cv::mean(frame)[0] + 0.5), at);
        }
        return seen;
    }

    testing::temp_folder folder_;
    int files_ = 0;
};

TEST_F(avi_source_test, frames_come_in_order_at_the_files_pace_a_broken_one_passed_over) {
    avi_source source;
    std::string error;
    const bytes broken{0xff, 0xd8, 0xff, 0xe0, 1, 2, 3};
    ASSERT_TRUE(source.open(write(avi({jpeg_of(40), broken, jpeg_of(120), jpeg_of(200)})), error)) << error;
    const std::vector<std::pair<int, double>> seen = frames_of(source);
    ASSERT_EQ(seen.size(), 3u);
    const std::vector<std::pair<int, double>> want{{40, 0.0}, {120, 0.2}, {200, 0.3}};
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(seen[i].first, want[i].first, 3) << i;
        EXPECT_DOUBLE_EQ(seen[i].second, want[i].second) << i;
    }
}

TEST_F(avi_source_test, a_file_cut_short_or_with_a_frame_too_large_to_be_one_ends_there) {
    const bytes first = jpeg_of(60);
    const bytes second = jpeg_of(180);
    bytes cut = avi({first, second});
    // The index (8 + 16 bytes) and half of the second frame gone.
    cut.resize(cut.size() - 24 - second.size() / 2);
    bytes huge = avi({first, second, first});
    // The second frame says it is two gigabytes long, far more than the file holds.
    const std::string tag = "00dc";
    auto at = std::search(huge.begin(), huge.end(), tag.begin(), tag.end());
    at = std::search(at + 4, huge.end(), tag.begin(), tag.end());
    ASSERT_NE(at, huge.end());
    at[7] = 0x80;
    for (const bytes& file : {cut, huge}) {
        avi_source source;
        std::string error;
        ASSERT_TRUE(source.open(write(file), error)) << error;
        EXPECT_EQ(frames_of(source).size(), 1u);
    }
}

TEST_F(avi_source_test, what_is_no_motion_jpeg_avi_is_refused_with_its_name) {
    const struct {
        const char* what;
        bytes contents;
    } cases[] = {
        {"empty", {}},
        {"not RIFF", bytes(64, 'x')},
        {"RIFF but no AVI", chunk("RIFF", {'W', 'A', 'V', 'E'})},
        {"another compression", avi({jpeg_of(60)}, "H264")},
        {"no frame list", chunk("RIFF", {'A', 'V', 'I', ' '})},
    };
    for (const auto& c : cases) {
        avi_source source;
        std::string error;
        const std::filesystem::path file = write(c.contents);
        EXPECT_FALSE(source.open(file, error)) << c.what;
        EXPECT_NE(error.find(file.string()), std::string::npos) << c.what << ": " << error;
    }
    avi_source missing;
    std::string error;
    EXPECT_FALSE(missing.open(folder_.path() / "none.avi", error));
    EXPECT_NE(error.find("none.avi"), std::string::npos) << error;
}

TEST(jpeg_picture, decodes_colour_and_grey_and_refuses_what_is_no_jpeg) {
    bytes jpeg;
    cv::imencode(".jpg", cv::Mat(30, 40, CV_8UC3, cv::Scalar(200, 100, 50)), jpeg);
    cv::Mat colour;
    ASSERT_TRUE(decode_jpeg(jpeg.data(), jpeg.size(), false, colour));
    EXPECT_EQ(colour.size(), cv::Size(40, 30));
    const cv::Scalar bgr = cv::mean(colour);
    EXPECT_NEAR(bgr[0], 200, 4);
    EXPECT_NEAR(bgr[2], 50, 4);
    cv::Mat grey;
    ASSERT_TRUE(decode_jpeg(jpeg.data(), jpeg.size(), true, grey));
    EXPECT_EQ(grey.type(), CV_8UC1);
    const bytes not_jpeg(100, 0x42);
    EXPECT_FALSE(decode_jpeg(not_jpeg.data(), not_jpeg.size(), false, colour));
    EXPECT_TRUE(colour.empty());
    EXPECT_FALSE(decode_jpeg(jpeg.data(), 2, false, colour));
}

} // namespace
} // namespace kr
