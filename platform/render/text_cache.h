#pragma once

#include "platform/render/font_set.h"
#include "platform/render/lru_cache.h"
#include "platform/render/sdl_handles.h"
#include "platform/scene/math.h"

#include <string>

namespace kr {

// Pieces of text as textures, kept by text, size, weight and colour. The colour is drawn into the texture
// rather than tinted in, since the software renderer blends an untinted texture several times faster; a
// fade only changes the texture's alpha.
class text_cache {
  public:
    text_cache(SDL_Renderer* renderer, const font_set& fonts);

    // Null for empty text or when no font can draw it.
    const texture_entry* get(const std::string& text, int pixel_size, font_weight weight, color tint,
                             std::uint64_t frame);
    // Drops every texture that `frame` has not asked for.
    void keep_only(std::uint64_t frame) { pieces_.keep_only(frame); }
    void clear() { pieces_.clear(); }
    std::size_t bytes() const { return pieces_.cost(); }

  private:
    SDL_Renderer* renderer_;
    const font_set& fonts_;
    lru_cache<texture_entry> pieces_;
};

} // namespace kr
