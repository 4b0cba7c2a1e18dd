#include "platform/camera/avi_source.h"

#include "platform/camera/jpeg_picture.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>

namespace kr {

namespace {

// No camera frame or stream header is near this large; a larger one is a broken file, never read.
constexpr std::uint32_t largest_chunk = 32u << 20;

using four_cc = std::array<char, 4>;

bool is(const four_cc& code, const char* text) {
    return std::memcmp(code.data(), text, 4) == 0;
}

bool is_mjpg(const four_cc& code) {
    std::string lower(code.begin(), code.end());
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return lower == "mjpg";
}

std::uint32_t little_endian(const std::uint8_t* p) {
    return p[0] | (p[1] << 8u) | (p[2] << 16u) | (static_cast<std::uint32_t>(p[3]) << 24u);
}

struct chunk {
    four_cc id{};
    std::uint32_t size = 0;
    // Where its data starts in the file.
    std::streamoff data = 0;

    // Where the next chunk starts: data are padded to an even length.
    std::streamoff end() const { return data + size + (size & 1u); }
};

bool read_chunk(std::ifstream& in, chunk& c) {
    std::array<std::uint8_t, 8> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) {
        return false;
    }
    std::memcpy(c.id.data(), head.data(), 4);
    c.size = little_endian(head.data() + 4);
    c.data = in.tellg();
    return true;
}

bool read_code(std::ifstream& in, four_cc& code) {
    return static_cast<bool>(in.read(code.data(), 4));
}

bool read_bytes(std::ifstream& in, const chunk& c, std::vector<std::uint8_t>& into) {
    if (c.size > largest_chunk) {
        return false;
    }
    into.resize(c.size);
    return static_cast<bool>(in.read(reinterpret_cast<char*>(into.data()), c.size));
}

// The stream header of a video stream: its frame rate (rate over scale) and whether it is motion JPEG.
struct video_stream {
    double frame_rate = 0.0;
    bool mjpg = false;
};

// Reads the chunks of a header list up to `end`, descending into its lists.
void read_header_list(std::ifstream& in, std::streamoff end, video_stream& stream) {
    chunk c;
    std::vector<std::uint8_t> data;
    bool video = false;
    while (in.tellg() < end && read_chunk(in, c)) {
        four_cc list_type{};
        if (is(c.id, "LIST") && read_code(in, list_type)) {
            read_header_list(in, c.end(), stream);
        } else if (is(c.id, "strh") && c.size >= 28 && read_bytes(in, c, data)) {
            video = std::memcmp(data.data(), "vids", 4) == 0;
            const std::uint32_t scale = little_endian(data.data() + 20);
            const std::uint32_t rate = little_endian(data.data() + 24);
            if (video && scale > 0 && rate > 0) {
                stream.frame_rate = static_cast<double>(rate) / scale;
            }
        } else if (is(c.id, "strf") && video && c.size >= 20 && read_bytes(in, c, data)) {
            four_cc compression{};
            std::memcpy(compression.data(), data.data() + 16, 4);
            stream.mjpg = is_mjpg(compression);
        }
        in.seekg(c.end());
    }
}

} // namespace

bool avi_source::open(const std::filesystem::path& file, std::string& error) {
    in_.open(file, std::ios::binary);
    if (!in_) {
        error = "cannot read " + file.string();
        return false;
    }
    chunk riff;
    four_cc form{};
    if (!read_chunk(in_, riff) || !is(riff.id, "RIFF") || !read_code(in_, form) || !is(form, "AVI ")) {
        error = file.string() + " is no AVI video";
        return false;
    }
    video_stream stream;
    chunk c;
    while (read_chunk(in_, c)) {
        four_cc list_type{};
        if (is(c.id, "LIST") && read_code(in_, list_type)) {
            if (is(list_type, "hdrl")) {
                read_header_list(in_, c.end(), stream);
            } else if (is(list_type, "movi")) {
                movie_end_ = c.end();
                break;
            }
        }
        in_.seekg(c.end());
    }
    if (!stream.mjpg || stream.frame_rate <= 0.0 || movie_end_ == 0) {
        error = file.string() + " is no motion-JPEG AVI video";
        return false;
    }
    frame_rate_ = stream.frame_rate;
    return true;
}

frame_read avi_source::next(cv::Mat& frame, double& filmed_at) {
    chunk c;
    while (in_.tellg() < movie_end_ && read_chunk(in_, c)) {
        four_cc list_type{};
        if (is(c.id, "LIST") && read_code(in_, list_type)) {
            // A group of chunks ("rec "): its chunks follow.
            continue;
        }
        const bool picture = c.id[2] == 'd' && (c.id[3] == 'c' || c.id[3] == 'b');
        if (picture && !read_bytes(in_, c, jpeg_)) {
            return frame_read::gone;
        }
        in_.seekg(c.end());
        if (picture) {
            filmed_at = static_cast<double>(frames_read_++) / frame_rate_;
            // A broken frame is passed over, as a camera's would be.
            if (decode_jpeg(jpeg_.data(), jpeg_.size(), false, frame)) {
                return frame_read::frame;
            }
        }
    }
    return frame_read::gone;
}

} // namespace kr
