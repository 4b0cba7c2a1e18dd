#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kr {

// The font files of one family: the regular face, and the bold one when the family has it.
struct font_files {
    std::filesystem::path regular;
    std::optional<std::filesystem::path> bold;
    // The writing system the family is shaped as (an ISO 15924 tag such as "Beng"); empty for a family
    // whose texts are mostly Latin, which the shaper works out by itself.
    std::string script;
};

// The families text is drawn with, first to last: each character is drawn with the first family that has
// it. Empty when no family was found.
using font_chain = std::vector<font_files>;

// Where fonts are looked for, first to last: the game's own assets/fonts, then the user's and the system's
// font folders ($XDG_DATA_HOME/fonts, ~/.fonts, and each of $XDG_DATA_DIRS/fonts).
std::vector<std::filesystem::path> font_folders(const std::filesystem::path& assets_fonts);

// The families found in the folders (searched with their subfolders), in this order: Andika (drawn for
// young readers), DejaVu Sans (for the signs Andika lacks), then Noto Sans for Bengali, Thai and Khmer.
font_chain find_fonts(const std::vector<std::filesystem::path>& folders);

} // namespace kr
