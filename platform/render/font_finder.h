#pragma once

#include <filesystem>
#include <optional>
#include <vector>

namespace kr {

// The font files of one family: the regular face, and the bold one when the family has it.
struct font_files {
    std::filesystem::path regular;
    std::optional<std::filesystem::path> bold;
};

// Where fonts are looked for, first to last: the game's own assets/fonts, then the user's and the system's
// font folders ($XDG_DATA_HOME/fonts, ~/.fonts, and each of $XDG_DATA_DIRS/fonts).
std::vector<std::filesystem::path> font_folders(const std::filesystem::path& assets_fonts);

// Andika (drawn for young readers) when any folder has it, else DejaVu Sans; folders are searched with
// their subfolders. Nothing when neither is there.
std::optional<font_files> find_fonts(const std::vector<std::filesystem::path>& folders);

} // namespace kr
