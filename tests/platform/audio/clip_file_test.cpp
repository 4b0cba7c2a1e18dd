#include "platform/audio/clip_file.h"

#include "tests/platform/audio/wav_file.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace kr::testing {
namespace {

// The pages of an Ogg Vorbis stream as far as its length goes: the identification header on the first
// page, and the last page's granule position.
void write_ogg(const std::filesystem::path& file, std::uint32_t rate, std::uint64_t samples) {
    std::string b = "OggS";
    b.append(24, '\0');
    b += "\x01vorbis";
    b.append(4, '\0');
    b += '\x02';
    for (int i = 0; i < 4; ++i) {
        b += static_cast<char>((rate >> (8 * i)) & 0xff);
    }
    b.append(40, '\0');
    b += "OggS";
    b += '\0';
    b += '\x04';
    for (int i = 0; i < 8; ++i) {
        b += static_cast<char>((samples >> (8 * i)) & 0xff);
    }
    b.append(20, '\0');
    std::ofstream(file, std::ios::binary) << b;
}

TEST(ClipFile, LengthsComeFromTheHeaders) {
    temp_folder dir;
    write_wav(dir.path() / "setengah.wav", 22050, 11025);
    write_wav(dir.path() / "terpotong.wav", 22050, 2205, 1000000);
    write_ogg(dir.path() / "dua.ogg", 44100, 88200);
    std::ofstream(dir.path() / "rusak.wav") << "RIFF....WAVEjunk";
    std::ofstream(dir.path() / "teks.ogg") << "bukan suara";
    struct row {
        const char* file;
        std::optional<double> seconds;
    };
    const row rows[] = {{"setengah.wav", 0.5},      {"terpotong.wav", 0.1},
                        {"dua.ogg", 2.0},           {"rusak.wav", std::nullopt},
                        {"teks.ogg", std::nullopt}, {"tidak_ada.wav", std::nullopt}};
    for (const row& r : rows) {
        const auto s = clip_seconds(dir.path() / r.file);
        ASSERT_EQ(s.has_value(), r.seconds.has_value()) << r.file;
        if (s) {
            EXPECT_NEAR(*s, *r.seconds, 1e-9) << r.file;
        }
    }
}

TEST(ClipFile, AClipIsFoundWithOrWithoutItsExtension) {
    temp_folder dir;
    write_wav(dir.path() / "klik.wav", 8000, 80);
    write_ogg(dir.path() / "musik.ogg", 8000, 80);
    EXPECT_EQ(find_clip(dir.path(), "klik"), dir.path() / "klik.wav");
    EXPECT_EQ(find_clip(dir.path(), "klik.wav"), dir.path() / "klik.wav");
    EXPECT_EQ(find_clip(dir.path(), "musik"), dir.path() / "musik.ogg");
    EXPECT_EQ(find_clip(dir.path(), "klik.ogg"), std::nullopt);
    EXPECT_EQ(find_clip(dir.path(), ""), std::nullopt);
}

} // namespace
} // namespace kr::testing
