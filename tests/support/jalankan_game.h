#pragma once

#include "tests/support/proses.h"
#include "tests/support/temp_folder.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kr::testing {

// What a headless run of the real game left: its exit status, its answer lines and its standard error.
struct hasil_game {
    int status = -1;
    std::vector<std::string> baris;
    std::string galat;

    // The answer to the script's line `nomor` (from 1), read as JSON; null when there is none.
    nlohmann::json jawaban(std::size_t nomor) const {
        if (nomor == 0 || nomor > baris.size()) {
            return nullptr;
        }
        return nlohmann::json::parse(baris[nomor - 1], nullptr, false);
    }
};

// Runs the game headless on the script lines (from a script file, as a player's script would be), with the
// seed, the data folder and any further options, and waits for it.
inline hasil_game jalankan_game(const std::vector<std::string>& naskah, const std::filesystem::path& data,
                                const std::vector<std::string>& opsi = {}, int seed = 3) {
    temp_folder kerja;
    const std::filesystem::path script = kerja.path() / "naskah.krs";
    {
        std::ofstream s(script, std::ios::binary);
        for (const std::string& line : naskah) {
            s << line << "\n";
        }
    }
    std::vector<std::string> args{std::string(KR_BINARY_DIR) + "/kenal-rupiah",
                                  "--headless",
                                  "--script",
                                  script.string(),
                                  "--seed",
                                  std::to_string(seed),
                                  "--data-dir",
                                  data.string()};
    args.insert(args.end(), opsi.begin(), opsi.end());
    proses game(args, {}, proses::galat::dipipa);
    hasil_game h;
    std::string keluaran;
    h.status = game.tunggu_selesai(&keluaran, &h.galat);
    std::istringstream lines(keluaran);
    for (std::string line; std::getline(lines, line);) {
        h.baris.push_back(line);
    }
    return h;
}

} // namespace kr::testing
