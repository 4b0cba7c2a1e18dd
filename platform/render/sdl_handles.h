#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <memory>
#include <optional>

namespace kr {

struct sdl_deleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    void operator()(SDL_PixelFormat* f) const { SDL_FreeFormat(f); }
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};

using window_ptr = std::unique_ptr<SDL_Window, sdl_deleter>;
using renderer_ptr = std::unique_ptr<SDL_Renderer, sdl_deleter>;
using texture_ptr = std::unique_ptr<SDL_Texture, sdl_deleter>;
using surface_ptr = std::unique_ptr<SDL_Surface, sdl_deleter>;
using pixel_format_ptr = std::unique_ptr<SDL_PixelFormat, sdl_deleter>;
using font_ptr = std::unique_ptr<TTF_Font, sdl_deleter>;

// A drawn picture or text: the texture, its size in pixels, and a number that no other texture of this
// run gets, so that two frames can be compared without trusting texture addresses.
struct texture_entry {
    texture_ptr texture;
    int width = 0;
    int height = 0;
    bool opaque = false;
    std::uint64_t id = 0;
};

// The pixel format the renderer's textures are drawn fastest from.
Uint32 texture_format(SDL_Renderer* renderer);
// Whether no pixel of the surface lets anything through.
bool fully_opaque(SDL_Surface* surface);
// Makes a texture of a surface; `opaque` is set when no pixel lets anything through (`known_opaque` when
// that has been found out before).
texture_entry make_texture(SDL_Renderer* renderer, SDL_Surface* surface,
                           std::optional<bool> known_opaque = std::nullopt);
// A number for a texture, or for new contents of one, that nothing else in this run has.
std::uint64_t next_texture_id();

} // namespace kr
