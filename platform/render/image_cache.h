#pragma once

#include "platform/render/lru_cache.h"
#include "platform/render/sdl_handles.h"
#include "platform/render/svg_text.h"
#include "platform/scene/math.h"

#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>

namespace kr {

// A texture of a picture and the part of it that the texture holds.
struct raster {
    texture_entry texture;
    picture_part part;
};

// The game's SVG pictures as textures, rasterised at the size they are drawn, and only as far as they are
// on screen. A picture whose drawn size changes from one frame to the next (it grows or shrinks in an
// animation) is drawn from the picture's latest raster, stretched, and rasterised anew once its size
// holds still.
class image_cache {
  public:
    image_cache(SDL_Renderer* renderer, std::filesystem::path images_dir);

    // That part of picture `name` (a file under assets/images; ".svg" may be left out), marked as used in
    // `frame`; null when the file is missing, empty, unreadable, without a size (a picture needs a viewBox,
    // or a width and height in pixels) or cannot be drawn (logged once per picture). `drawer` is
    // whatever draws it (compared, never followed), so that its changes of size are seen.
    const raster* get(const std::string& name, const picture_part& part, std::uint64_t frame,
                      const void* drawer);
    // The picture's own size, for drawing it without changing its shape.
    std::optional<vec2> natural_size(const std::string& name);
    // Drops every texture (after the renderer lost them).
    void clear();
    std::size_t bytes() const { return rasters_.cost(); }

  private:
    struct source {
        bool usable = false;
        std::string text;
        std::optional<vec2> natural;
        std::string last_key;
    };
    source& source_of(const std::string& name);

    SDL_Renderer* renderer_;
    std::filesystem::path dir_;
    std::unordered_map<std::string, source> sources_;
    lru_cache<raster> rasters_;
    struct drawn_size {
        picture_part part;
        std::uint64_t frame = 0;
    };
    std::unordered_map<const void*, drawn_size> drawers_;
    std::size_t drawers_swept_ = 0;
};

} // namespace kr
