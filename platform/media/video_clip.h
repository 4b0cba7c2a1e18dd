#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace kr {

struct video_info {
    int width = 0;
    int height = 0;
    double frame_rate = 0.0;
    std::uint64_t frame_count = 0;
    bool has_sound = false;
};

// One decoded picture: 4 bytes a pixel (red, green, blue, alpha), rows without padding.
struct video_picture {
    std::int64_t frame = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// A stretch of the sound track: interleaved stereo floats, starting `start` seconds into the clip.
struct sound_block {
    double start = 0.0;
    std::vector<float> samples;
};

enum class clip_read : std::uint8_t { ready, end };

// A video file read through libavformat and libavcodec: pictures converted to RGBA (made smaller when
// they are larger than the screen needs) and the sound track resampled to stereo floats. Pictures and
// sound are decoded on their own demands; packets of the other stream met on the way wait in memory, so
// neither starves the other. One thread uses a clip at a time.
//
// The decoder lives in a module of its own (kenal-rupiah-video.so, with the libav libraries it needs),
// loaded when the first clip opens: beside the running program (a build folder), in the installed
// library folder relative to it, or where KENAL_RUPIAH_VIDEO_MODULE names.
class video_clip {
  public:
    // `sound_rate` 0 leaves the sound track alone. Null with a reason when the file cannot be played, or
    // when the decoder module cannot be loaded.
    static std::unique_ptr<video_clip> open(const std::filesystem::path& file, int sound_rate,
                                            std::string& error);
    // Starts loading the decoder module on a thread of its own, once (`open` waits for it), and tells
    // whether it has been loaded (or has failed to load).
    static bool decoder_loaded();
    video_clip() = default;
    video_clip(const video_clip&) = delete;
    video_clip& operator=(const video_clip&) = delete;
    virtual ~video_clip() = default;

    virtual const video_info& info() const = 0;
    // The next picture into `picture` (its buffer is reused), or the end of the pictures.
    virtual clip_read next_picture(video_picture& picture) = 0;
    // The next stretch of sound, or the end of the sound track (at once when it is left alone).
    virtual clip_read next_sound(sound_block& sound) = 0;
    // Goes to `frame`: the next picture is that frame (earlier ones are decoded and passed over) and the
    // sound goes on from its time.
    virtual void seek(std::int64_t frame) = 0;
};

} // namespace kr
