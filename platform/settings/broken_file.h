#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kr {

// Moves a database file that cannot be read out of the way so that a fresh one can start in its place,
// never deleting anything: it is renamed to `<file>.broken-<UTC time>` ("-2", "-3", ... after that when
// the name is taken), and its -wal and -shm files with it, which would otherwise be replayed into the
// fresh file. Logs one line under `module` either way. Gives the new name, or "" when the file could not
// be moved.
std::string move_broken_file_aside(const std::filesystem::path& file, std::string_view module);

} // namespace kr
