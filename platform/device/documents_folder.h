#pragma once

#include <filesystem>
#include <string>

namespace kr {

// The user's documents folder: XDG_DOCUMENTS_DIR as user-dirs.dirs names it (in $XDG_CONFIG_HOME, or
// ~/.config), when that folder exists; else the home folder; empty without a home.
std::filesystem::path documents_folder();

// Makes a new, empty file NAME.EXT in the folder, or NAME-2.EXT, NAME-3.EXT... when that is taken, so
// that nothing there is overwritten; its path, or empty when none can be made.
std::filesystem::path new_file_in(const std::filesystem::path& folder, const std::string& name,
                                  const std::string& extension);

} // namespace kr
