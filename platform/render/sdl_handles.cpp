#include "platform/render/sdl_handles.h"

namespace kr {

bool fully_opaque(SDL_Surface* s) {
    if (s->format->Amask == 0) {
        return true;
    }
    if (s->format->BytesPerPixel != 4 || SDL_MUSTLOCK(s)) {
        return false;
    }
    const Uint32 mask = s->format->Amask;
    for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            if ((row[x] & mask) != mask) {
                return false;
            }
        }
    }
    return true;
}

std::uint64_t next_texture_id() {
    // Drawing happens on the main thread only.
    static std::uint64_t last = 0;
    return ++last;
}

Uint32 texture_format(SDL_Renderer* renderer) {
    // The renderer's own format, so that drawing copies pixels instead of converting each one (the
    // software renderer's fast blits need the same format on both sides).
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0 && info.num_texture_formats > 0 &&
        SDL_ISPIXELFORMAT_ALPHA(info.texture_formats[0])) {
        return info.texture_formats[0];
    }
    return SDL_PIXELFORMAT_ARGB8888;
}

texture_entry make_texture(SDL_Renderer* renderer, SDL_Surface* surface, std::optional<bool> known_opaque) {
    texture_entry e;
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    const Uint32 format = texture_format(renderer);
    surface_ptr converted;
    if (surface->format->format != format) {
        converted.reset(SDL_ConvertSurfaceFormat(surface, format, 0));
        if (converted) {
            surface = converted.get();
        }
    }
    if ((info.flags & SDL_RENDERER_SOFTWARE) != 0 && !SDL_MUSTLOCK(surface)) {
        // Lockable: the software renderer then hands out the texture's own pixels, which drawing blends
        // straight into its surface.
        e.texture.reset(SDL_CreateTexture(renderer, surface->format->format, SDL_TEXTUREACCESS_STREAMING,
                                          surface->w, surface->h));
        if (e.texture && SDL_UpdateTexture(e.texture.get(), nullptr, surface->pixels, surface->pitch) != 0) {
            e.texture.reset();
        }
    } else {
        e.texture.reset(SDL_CreateTextureFromSurface(renderer, surface));
    }
    if (!e.texture) {
        return e;
    }
    e.width = surface->w;
    e.height = surface->h;
    e.opaque = known_opaque ? *known_opaque : fully_opaque(surface);
    e.id = next_texture_id();
    SDL_SetTextureBlendMode(e.texture.get(), SDL_BLENDMODE_BLEND);
    return e;
}

} // namespace kr
