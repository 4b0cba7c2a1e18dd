#pragma once

#include "platform/render/sdl_handles.h"

#include <filesystem>
#include <string>

namespace kr {

// Writes what the renderer holds now (before it is presented) as a PNG file; false with the reason.
bool save_png(SDL_Renderer* renderer, const std::filesystem::path& file, std::string& error);

} // namespace kr
