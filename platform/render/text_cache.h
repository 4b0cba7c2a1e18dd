#pragma once

#include "platform/render/font_set.h"
#include "platform/render/lru_cache.h"
#include "platform/render/sdl_handles.h"

#include <string>

namespace kr {

// Pieces of text as white textures (tinted when drawn, so a colour change or a fade makes no new
// texture), kept by text, size and weight.
class text_cache {
  public:
    text_cache(SDL_Renderer* renderer, const font_set& fonts);

    // Null for empty text or when no font can draw it.
    const texture_entry* get(const std::string& text, int pixel_size, font_weight weight,
                             std::uint64_t frame);
    void clear() { pieces_.clear(); }
    std::size_t bytes() const { return pieces_.cost(); }

  private:
    SDL_Renderer* renderer_;
    const font_set& fonts_;
    lru_cache<texture_entry> pieces_;
};

} // namespace kr
