#include "platform/audio/clip_file.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace kr {

namespace {

std::uint32_t le32(const unsigned char* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint64_t le64(const unsigned char* p) {
    return static_cast<std::uint64_t>(le32(p)) | static_cast<std::uint64_t>(le32(p + 4)) << 32;
}

std::optional<double> wav_seconds(std::ifstream& in) {
    unsigned char header[12];
    if (!in.read(reinterpret_cast<char*>(header), 12) || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "WAVE", 4) != 0) {
        return std::nullopt;
    }
    std::uint32_t bytes_per_second = 0;
    unsigned char chunk[8];
    while (in.read(reinterpret_cast<char*>(chunk), 8)) {
        const std::uint32_t size = le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            unsigned char fmt[16];
            if (!in.read(reinterpret_cast<char*>(fmt), 16)) {
                return std::nullopt;
            }
            bytes_per_second = le32(fmt + 8);
            in.seekg(static_cast<std::streamoff>(size - 16 + (size & 1)), std::ios::cur);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (bytes_per_second == 0) {
                return std::nullopt;
            }
            // A header that promises more than the file holds counts only what is there.
            const std::streamoff at = in.tellg();
            in.seekg(0, std::ios::end);
            const std::streamoff available = in.tellg() - at;
            const double data = static_cast<double>(std::min<std::streamoff>(size, available));
            return data / bytes_per_second;
        } else {
            in.seekg(static_cast<std::streamoff>(size + (size & 1)), std::ios::cur);
        }
    }
    return std::nullopt;
}

std::optional<double> ogg_seconds(std::ifstream& in) {
    in.clear();
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0);
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    if (size < 64 || !in.read(reinterpret_cast<char*>(bytes.data()), size) ||
        std::memcmp(bytes.data(), "OggS", 4) != 0) {
        return std::nullopt;
    }
    // The identification header: packet type 1, "vorbis", version (4 bytes), channels (1), rate (4).
    const char id[] = "\x01vorbis";
    std::uint32_t rate = 0;
    for (std::size_t i = 0; i + 16 <= bytes.size() && i < 4096; ++i) {
        if (std::memcmp(bytes.data() + i, id, 7) == 0) {
            rate = le32(bytes.data() + i + 12);
            break;
        }
    }
    if (rate == 0) {
        return std::nullopt;
    }
    // The last page's granule position counts the samples of the whole stream.
    for (std::size_t i = bytes.size() - 13; i-- > 0;) {
        if (std::memcmp(bytes.data() + i, "OggS", 4) == 0) {
            return static_cast<double>(le64(bytes.data() + i + 6)) / rate;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<std::filesystem::path> find_clip(const std::filesystem::path& sounds_dir,
                                               const std::string& clip) {
    if (clip.empty()) {
        return std::nullopt;
    }
    std::error_code ec;
    const std::filesystem::path given = sounds_dir / clip;
    if (given.has_extension()) {
        return std::filesystem::is_regular_file(given, ec) ? std::optional(given) : std::nullopt;
    }
    for (const char* ext : {".wav", ".ogg"}) {
        std::filesystem::path p = given;
        p += ext;
        if (std::filesystem::is_regular_file(p, ec)) {
            return p;
        }
    }
    return std::nullopt;
}

std::optional<double> clip_seconds(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    if (const auto wav = wav_seconds(in)) {
        return wav;
    }
    return ogg_seconds(in);
}

} // namespace kr
