#pragma once

#include <filesystem>
#include <string_view>

namespace kr {

// The folder the game keeps its data in, following the XDG base directories: $XDG_DATA_HOME/kenal-rupiah
// when that variable holds an absolute path, otherwise <home>/.local/share/kenal-rupiah. Either value may
// be empty. With neither, the folder is kenal-rupiah under the working directory.
std::filesystem::path data_folder_for(std::string_view xdg_data_home, std::string_view home);

// data_folder_for() of this process's environment (the home from the user database when HOME is unset),
// created with its parents if missing. A folder that cannot be created is logged and returned anyway: the
// settings store then keeps its values in memory.
std::filesystem::path default_data_folder();

} // namespace kr
