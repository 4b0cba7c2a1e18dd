#pragma once

#include "platform/render/font_finder.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

struct SDL_Surface;

namespace kr {

class scene_runtime;
class resources;

// Draws scenes without a window, with SDL's software renderer into a picture in memory the size of the
// runtime's screen: the same drawing as in a window, for screenshots of headless runs.
class offscreen_renderer {
  public:
    explicit offscreen_renderer(const resources& assets);
    offscreen_renderer(const offscreen_renderer&) = delete;
    offscreen_renderer& operator=(const offscreen_renderer&) = delete;
    ~offscreen_renderer();

    // Draws the scene as it is now and writes the picture as a PNG file; false with the reason.
    bool screenshot(scene_runtime& rt, const std::filesystem::path& file, std::string& error);
    // Draws the scene as it is now (the benchmarks time this).
    bool draw(scene_runtime& rt, std::string& error);
    // The picture of the last draw (ARGB8888), null before the first.
    const SDL_Surface* picture() const;

  private:
    struct target;
    std::filesystem::path images_;
    font_chain fonts_;
    std::unique_ptr<target> target_;
};

} // namespace kr
