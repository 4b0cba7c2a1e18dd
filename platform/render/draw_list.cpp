#include "platform/render/draw_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kr {

namespace {

Uint8 byte_of(float channel) {
    return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

SDL_Color sdl_color(color c) {
    return {byte_of(c.r), byte_of(c.g), byte_of(c.b), byte_of(c.a)};
}

SDL_FRect frect(const pixel_rect& r) {
    return {r.x, r.y, r.width, r.height};
}

void set_draw_color(SDL_Renderer* renderer, color c) {
    const SDL_Color s = sdl_color(c);
    SDL_SetRenderDrawBlendMode(renderer, s.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, s.r, s.g, s.b, s.a);
}

bool byte_channel(Uint32 mask) {
    return mask == 0xffu || mask == 0xff00u || mask == 0xff0000u || mask == 0xff000000u;
}

// dst = colour × a + dst × (1 − a) inside `area` of a surface with 8-bit channels in 32-bit pixels. Two
// channels go through each multiplication, in the two 16-bit halves of a word; a weight of 0 to 256
// keeps both extremes exact.
bool blend_fill(SDL_Surface* target, const SDL_Rect& area, SDL_Color c) {
    const SDL_PixelFormat& f = *target->format;
    if (f.BytesPerPixel != 4 || SDL_MUSTLOCK(target) || !byte_channel(f.Rmask) || !byte_channel(f.Gmask) ||
        !byte_channel(f.Bmask)) {
        return false;
    }
    SDL_Rect r{};
    const SDL_Rect whole{0, 0, target->w, target->h};
    if (SDL_IntersectRect(&area, &whole, &r) == SDL_FALSE) {
        return true;
    }
    const Uint32 weight = c.a + (c.a >> 7);
    const Uint32 keep = 256 - weight;
    const Uint32 ink = SDL_MapRGB(&f, c.r, c.g, c.b);
    const Uint32 ink_even = (ink & 0x00ff00ffu) * weight;
    const Uint32 ink_odd = ((ink >> 8) & 0x00ff00ffu) * weight;
    const Uint32 rgb = f.Rmask | f.Gmask | f.Bmask;
#if defined(__SSE2__)
    // Four pixels at a time: their bytes widened to 16 bits, each weighed and shifted back.
    alignas(16) std::array<Uint16, 8> ink_lanes{};
    for (std::size_t i = 0; i < ink_lanes.size(); ++i) {
        ink_lanes[i] = static_cast<Uint16>(((ink >> (8 * (i % 4))) & 0xffu) * weight);
    }
    const __m128i ink16 = _mm_load_si128(reinterpret_cast<const __m128i*>(ink_lanes.data()));
    const __m128i keep16 = _mm_set1_epi16(static_cast<short>(keep));
    const __m128i rgb4 = _mm_set1_epi32(static_cast<int>(rgb));
    const __m128i zero = _mm_setzero_si128();
#endif
    for (int y = r.y; y < r.y + r.h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + y * target->pitch) + r.x;
        int x = 0;
#if defined(__SSE2__)
        for (; x + 4 <= r.w; x += 4) {
            auto* at = reinterpret_cast<__m128i*>(row + x);
            const __m128i p = _mm_loadu_si128(at);
            const __m128i lo =
                _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), keep16), ink16), 8);
            const __m128i hi =
                _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), keep16), ink16), 8);
            const __m128i mixed = _mm_packus_epi16(lo, hi);
            _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(mixed, rgb4), _mm_andnot_si128(rgb4, p)));
        }
#endif
        for (; x < r.w; ++x) {
            const Uint32 p = row[x];
            const Uint32 even = (((p & 0x00ff00ffu) * keep + ink_even) >> 8) & 0x00ff00ffu;
            const Uint32 odd = (((p >> 8) & 0x00ff00ffu) * keep + ink_odd) & 0xff00ff00u;
            row[x] = ((even | odd) & rgb) | (p & ~rgb);
        }
    }
    return true;
}

// One pixel of a picture over one of the surface, as SDL's software renderer blends them: a source pixel
// of alpha 0 leaves the surface, one of 255 replaces it, and any other adds the shares of both, each
// rounded down: the colour channels weighed by alpha, the alpha channel by 255, the surface by 255 - alpha.
Uint32 blend_pixel(Uint32 s, Uint32 d) {
    const Uint32 a = s >> 24;
    if (a == 0) {
        return d;
    }
    if (a == 255) {
        return s;
    }
    Uint32 out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const Uint32 weight = shift == 24 ? 255 : a;
        out |= ((((s >> shift) & 0xffu) * weight >> 8) + (((d >> shift) & 0xffu) * (255 - a) >> 8)) << shift;
    }
    return out;
}

#if defined(__SSE2__)
// Four pixels of a picture over four of the surface, each as blend_pixel does it.
__m128i blend_four(__m128i s, __m128i d, __m128i alpha, __m128i none, __m128i full) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha_lanes = _mm_set_epi16(0xff, 0, 0, 0, 0xff, 0, 0, 0);
    const __m128i bytes = _mm_set1_epi16(0xff);
    // Two pixels widened to 16 bits a channel, with their alphas in every lane of each pixel.
    auto two = [&](__m128i s16, __m128i d16, __m128i a16) {
        const __m128i src = _mm_srli_epi16(_mm_mullo_epi16(s16, _mm_or_si128(a16, alpha_lanes)), 8);
        const __m128i dst = _mm_srli_epi16(_mm_mullo_epi16(d16, _mm_xor_si128(a16, bytes)), 8);
        return _mm_add_epi16(src, dst);
    };
    const __m128i a16 = _mm_or_si128(alpha, _mm_slli_epi32(alpha, 16));
    const __m128i mixed = _mm_packus_epi16(
        two(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi32(a16, a16)),
        two(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi32(a16, a16)));
    return _mm_or_si128(_mm_andnot_si128(_mm_or_si128(full, none), mixed),
                        _mm_or_si128(_mm_and_si128(full, s), _mm_and_si128(none, d)));
}
#endif

// Draws a picture's texture over `target` unscaled, unmirrored and untinted, with the software renderer's
// arithmetic but several times faster; false when the picture is not such a one or its pixels are out of
// reach (textures are lockable only where make_texture made them for a software renderer).
bool blend_picture(SDL_Renderer* renderer, SDL_Surface* target, const draw_command& c,
                   const std::optional<SDL_Rect>& clip) {
    const SDL_Color tint = sdl_color(c.tint);
    Uint32 format = 0;
    int access = 0;
    int w = 0;
    int h = 0;
    if (c.opaque || c.mirror != flip::none || tint.r != 255 || tint.g != 255 || tint.b != 255 ||
        tint.a != 255 || SDL_QueryTexture(c.texture, &format, &access, &w, &h) != 0 ||
        access != SDL_TEXTUREACCESS_STREAMING) {
        return false;
    }
    const SDL_PixelFormat& f = *target->format;
    int bits = 0;
    Uint32 r = 0;
    Uint32 g = 0;
    Uint32 b = 0;
    Uint32 a = 0;
    if (SDL_PixelFormatEnumToMasks(format, &bits, &r, &g, &b, &a) == SDL_FALSE || bits != 32 ||
        a != 0xff000000u || f.BytesPerPixel != 4 || SDL_MUSTLOCK(target) || r != f.Rmask || g != f.Gmask ||
        b != f.Bmask) {
        return false;
    }
    // Where the software renderer puts it: the rectangle's corner and size cut to whole pixels.
    const SDL_Rect at{static_cast<int>(c.area.x), static_cast<int>(c.area.y), static_cast<int>(c.area.width),
                      static_cast<int>(c.area.height)};
    if (at.w != w || at.h != h) {
        return false;
    }
    SDL_Rect shown{};
    const SDL_Rect whole{0, 0, target->w, target->h};
    if (SDL_IntersectRect(&at, &whole, &shown) == SDL_FALSE ||
        (clip && SDL_IntersectRect(&shown, &*clip, &shown) == SDL_FALSE)) {
        return true;
    }
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(c.texture, nullptr, &pixels, &pitch) != 0) {
        return false;
    }
    // Everything queued so far must be on the surface first.
    SDL_RenderFlush(renderer);
    for (int y = shown.y; y < shown.y + shown.h; ++y) {
        const auto* src =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels) + (y - at.y) * pitch) +
            (shown.x - at.x);
        auto* dst =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(target->pixels) + y * target->pitch) + shown.x;
        int x = 0;
#if defined(__SSE2__)
        // Four pixels at a time; wholly clear ones leave the surface and wholly solid ones replace it.
        const __m128i zero = _mm_setzero_si128();
        const __m128i solid = _mm_set1_epi32(255);
        for (; x + 4 <= shown.w; x += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
            const __m128i alpha = _mm_srli_epi32(s, 24);
            const __m128i none = _mm_cmpeq_epi32(alpha, zero);
            const __m128i full = _mm_cmpeq_epi32(alpha, solid);
            auto* out = reinterpret_cast<__m128i*>(dst + x);
            if (_mm_movemask_epi8(none) == 0xffff) {
                continue;
            }
            if (_mm_movemask_epi8(full) == 0xffff) {
                _mm_storeu_si128(out, s);
                continue;
            }
            _mm_storeu_si128(out, blend_four(s, _mm_loadu_si128(out), alpha, none, full));
        }
#endif
        for (; x < shown.w; ++x) {
            dst[x] = blend_pixel(src[x], dst[x]);
        }
    }
    SDL_UnlockTexture(c.texture);
    return true;
}

void draw_rounded(SDL_Renderer* renderer, const draw_command& c) {
    constexpr int steps = 8;
    const pixel_rect& r = c.area;
    const float radius = std::clamp(c.radius, 0.0f, std::min(r.width, r.height) * 0.5f);
    const SDL_Color tint = sdl_color(c.tint);
    // A fan around the centre through the four quarter circles.
    std::array<SDL_Vertex, 1 + 4 * (steps + 1)> v{};
    v[0] = {{r.x + r.width * 0.5f, r.y + r.height * 0.5f}, tint, {0.0f, 0.0f}};
    const std::array<SDL_FPoint, 4> centres{{{r.x + r.width - radius, r.y + radius},
                                             {r.x + radius, r.y + radius},
                                             {r.x + radius, r.y + r.height - radius},
                                             {r.x + r.width - radius, r.y + r.height - radius}}};
    std::size_t n = 1;
    for (std::size_t corner = 0; corner < 4; ++corner) {
        for (int s = 0; s <= steps; ++s) {
            const float a = (static_cast<float>(corner) + static_cast<float>(s) / steps) *
                            std::numbers::pi_v<float> * 0.5f;
            v[n++] = {{centres[corner].x + std::cos(a) * radius, centres[corner].y - std::sin(a) * radius},
                      tint,
                      {0.0f, 0.0f}};
        }
    }
    std::array<int, 3 * 4 * (steps + 1)> indices{};
    std::size_t k = 0;
    const int ring = static_cast<int>(n) - 1;
    for (int i = 0; i < ring; ++i) {
        indices[k++] = 0;
        indices[k++] = 1 + i;
        indices[k++] = 1 + (i + 1) % ring;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer, nullptr, v.data(), static_cast<int>(n), indices.data(), static_cast<int>(k));
}

void draw_picture(SDL_Renderer* renderer, const draw_command& c) {
    const SDL_Color tint = sdl_color(c.tint);
    SDL_Texture* t = c.texture;
    SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
    SDL_SetTextureAlphaMod(t, tint.a);
    SDL_SetTextureBlendMode(t, c.opaque && tint.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    const SDL_FRect dst = frect(c.area);
    if (c.mirror == flip::none) {
        SDL_RenderCopyF(renderer, t, nullptr, &dst);
        return;
    }
    const int flags = (c.mirror == flip::horizontal || c.mirror == flip::both ? SDL_FLIP_HORIZONTAL : 0) |
                      (c.mirror == flip::vertical || c.mirror == flip::both ? SDL_FLIP_VERTICAL : 0);
    SDL_RenderCopyExF(renderer, t, nullptr, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flags));
}

} // namespace

void run_draw_list(SDL_Renderer* renderer, const draw_list& list, SDL_Surface* software_target) {
    SDL_RenderSetClipRect(renderer, nullptr);
    std::optional<SDL_Rect> clip;
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    const draw_command* first = list.commands.empty() ? nullptr : &list.commands.front();
    // A background picture that covers the whole screen leaves nothing of the clear colour to see.
    const bool covered = first != nullptr && first->op == draw_op::picture && first->opaque &&
                         first->tint.a >= 1.0f && first->area.x <= 0.0f && first->area.y <= 0.0f &&
                         first->area.x + first->area.width >= static_cast<float>(w) &&
                         first->area.y + first->area.height >= static_cast<float>(h);
    if (!covered) {
        const SDL_Color bg = sdl_color(list.background);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, bg.r, bg.g, bg.b, 255);
        SDL_RenderClear(renderer);
    }
    for (const draw_command& c : list.commands) {
        switch (c.op) {
        case draw_op::fill: {
            const SDL_Color tint = sdl_color(c.tint);
            if (software_target != nullptr && tint.a < 255) {
                const SDL_Rect whole{static_cast<int>(std::lround(c.area.x)),
                                     static_cast<int>(std::lround(c.area.y)),
                                     static_cast<int>(std::lround(c.area.x + c.area.width)) -
                                         static_cast<int>(std::lround(c.area.x)),
                                     static_cast<int>(std::lround(c.area.y + c.area.height)) -
                                         static_cast<int>(std::lround(c.area.y))};
                SDL_Rect r = whole;
                if (!clip || SDL_IntersectRect(&whole, &*clip, &r) == SDL_TRUE) {
                    // Everything queued so far must be on the surface first.
                    SDL_RenderFlush(renderer);
                    if (blend_fill(software_target, r, tint)) {
                        break;
                    }
                } else {
                    break;
                }
            }
            set_draw_color(renderer, c.tint);
            const SDL_FRect r = frect(c.area);
            SDL_RenderFillRectF(renderer, &r);
            break;
        }
        case draw_op::outline: {
            set_draw_color(renderer, c.tint);
            const SDL_FRect outer = frect(c.area);
            const SDL_FRect inner{outer.x + 1.0f, outer.y + 1.0f, outer.w - 2.0f, outer.h - 2.0f};
            SDL_RenderDrawRectF(renderer, &outer);
            SDL_RenderDrawRectF(renderer, &inner);
            break;
        }
        case draw_op::rounded:
            draw_rounded(renderer, c);
            break;
        case draw_op::picture:
            if (software_target == nullptr || !blend_picture(renderer, software_target, c, clip)) {
                draw_picture(renderer, c);
            }
            break;
        case draw_op::clip: {
            const SDL_Rect r{static_cast<int>(std::floor(c.area.x)), static_cast<int>(std::floor(c.area.y)),
                             static_cast<int>(std::ceil(c.area.width)),
                             static_cast<int>(std::ceil(c.area.height))};
            SDL_RenderSetClipRect(renderer, &r);
            clip = r;
            break;
        }
        case draw_op::unclip:
            SDL_RenderSetClipRect(renderer, nullptr);
            clip.reset();
            break;
        }
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

} // namespace kr
