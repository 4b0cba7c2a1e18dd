#pragma once

#include "platform/render/lru_cache.h"
#include "platform/render/raster_worker.h"
#include "platform/render/sdl_handles.h"
#include "platform/render/svg_text.h"
#include "platform/scene/math.h"

#include <filesystem>
#include <memory>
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
//
// Rasterised ahead, a picture that is not made yet is asked of a raster_worker instead, and `get` gives
// nothing for it until it is made: then its pixels become a texture in one of the next frames, a few
// pictures a frame, so that no frame waits for them. Until then `waiting` counts it.
class image_cache {
  public:
    image_cache(SDL_Renderer* renderer, std::filesystem::path images_dir);

    // That part of picture `name` (a file under assets/images; ".svg" may be left out), marked as used in
    // `frame`; null when the file is missing, empty, unreadable, without a size (a picture needs a viewBox,
    // or a width and height in pixels) or cannot be drawn (logged once per picture). `drawer` is
    // whatever draws it (compared, never followed), so that its changes of size are seen.
    const raster* get(const std::string& name, const picture_part& part, std::uint64_t frame,
                      const void* drawer);
    // Whether pictures are rasterised ahead on other threads (off: in the frame that first draws them);
    // never where there are none (raster_threads()).
    void rasterise_ahead(bool on);
    // Before the first `get` of each frame: what the last frame no longer asked for is forgotten.
    void start_frame(std::uint64_t frame);
    // Pictures asked for in this frame that are not made yet.
    std::size_t waiting() const { return waiting_; }
    // Keeps as many rasters as suit a screen of this size (called with each frame's screen).
    void fit_screen(int width, int height, std::uint64_t frame);
    // The picture's own size, for drawing it without changing its shape.
    std::optional<vec2> natural_size(const std::string& name);
    // Drops every texture that `frame` has not asked for.
    void keep_only(std::uint64_t frame) { rasters_.keep_only(frame); }
    // Drops every texture (after the renderer lost them).
    void clear();
    std::size_t bytes() const { return rasters_.cost(); }

  private:
    struct source {
        bool usable = false;
        std::shared_ptr<const std::string> text;
        std::optional<vec2> natural;
        std::string last_key;
        std::string asked_key;
    };
    source& source_of(const std::string& name);
    // Made now, or asked of the worker (null until it is made and its texture's turn has come).
    raster* make(source& src, const std::string& name, const std::string& key, const picture_part& part,
                 std::uint64_t frame);
    raster* keep(source& src, const std::string& name, const std::string& key, rasterised made,
                 std::uint64_t frame);

    SDL_Renderer* renderer_;
    std::filesystem::path dir_;
    std::unordered_map<std::string, source> sources_;
    lru_cache<raster> rasters_;
    std::size_t budget_ = 0;
    struct drawn_size {
        picture_part part;
        std::uint64_t frame = 0;
    };
    std::unordered_map<const void*, drawn_size> drawers_;
    std::size_t drawers_swept_ = 0;
    bool ahead_ = false;
    std::unique_ptr<raster_worker> worker_;
    // What the worker has been asked for, with the last frame that asked.
    std::unordered_map<std::string, std::uint64_t> asked_;
    std::size_t waiting_ = 0;
    std::size_t uploaded_ = 0;
};

} // namespace kr
