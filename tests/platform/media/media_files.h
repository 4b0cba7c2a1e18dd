#pragma once

#include <filesystem>
#include <fstream>
#include <string_view>

namespace kr::testing {

// The learning video made by tools/make_video.py: 960 × 540 pictures at 25 frames a second, 3981 frames,
// AAC sound. Its keyframes stand at frames 0 and 100 (the first four seconds are one still slide).
inline std::filesystem::path learning_video() {
    return std::filesystem::path(KR_SOURCE_DIR) / "assets" / "video" / "kenal_rupiah.mp4";
}
inline constexpr std::uint64_t learning_video_frames = 3981;

inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace kr::testing
