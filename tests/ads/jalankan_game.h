#pragma once

#include "tests/support/temp_folder.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace kr::testing {

// What a headless run of the real game left: its exit status, its answer lines and its standard error.
struct hasil_game {
    int status = -1;
    std::vector<std::string> baris;
    std::string galat;

    // The answer to the script's line `nomor` (from 1), read as JSON; null when there is none.
    nlohmann::json jawaban(std::size_t nomor) const;
};

// Runs the game on the script lines, with the data folder and any further options, and waits for it.
hasil_game jalankan_game(const std::vector<std::string>& naskah, const std::filesystem::path& data,
                         const std::vector<std::string>& opsi = {});

} // namespace kr::testing
