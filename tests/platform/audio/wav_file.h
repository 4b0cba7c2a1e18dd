#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kr::testing {

// Writes a silent 16-bit mono PCM WAV file of `samples` samples at `rate`; `claimed` overrides the data
// size its header states (a file cut short).
inline void write_wav(const std::filesystem::path& file, std::uint32_t rate, std::uint32_t samples,
                      std::uint32_t claimed = 0) {
    const std::uint32_t data = samples * 2;
    auto le = [](std::vector<char>& out, std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
        }
    };
    std::vector<char> b;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    le(b, 36 + data, 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    le(b, 16, 4);
    le(b, 1, 2);        // PCM
    le(b, 1, 2);        // mono
    le(b, rate, 4);     // samples per second
    le(b, rate * 2, 4); // bytes per second
    le(b, 2, 2);        // bytes per sample frame
    le(b, 16, 2);       // bits per sample
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    le(b, claimed != 0 ? claimed : data, 4);
    b.resize(b.size() + data, 0);
    std::ofstream(file, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
}

} // namespace kr::testing
