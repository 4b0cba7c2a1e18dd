#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kr {

// The file of a clip under the sounds folder: the name as given, or with ".wav" or ".ogg" added when it
// has no extension. Nothing when no such file exists.
std::optional<std::filesystem::path> find_clip(const std::filesystem::path& sounds_dir,
                                               const std::string& clip);

// How long a WAV (PCM, from its header) or Ogg Vorbis (from its last page) file plays, in seconds;
// nothing for a file that is neither, or is cut short.
std::optional<double> clip_seconds(const std::filesystem::path& file);

} // namespace kr
