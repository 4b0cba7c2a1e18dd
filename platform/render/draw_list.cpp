#include "platform/render/draw_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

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

void run_draw_list(SDL_Renderer* renderer, const draw_list& list) {
    SDL_RenderSetClipRect(renderer, nullptr);
    const SDL_Color bg = sdl_color(list.background);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(renderer);
    for (const draw_command& c : list.commands) {
        switch (c.op) {
        case draw_op::fill: {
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
            draw_picture(renderer, c);
            break;
        case draw_op::clip: {
            const SDL_Rect r{static_cast<int>(std::floor(c.area.x)), static_cast<int>(std::floor(c.area.y)),
                             static_cast<int>(std::ceil(c.area.width)),
                             static_cast<int>(std::ceil(c.area.height))};
            SDL_RenderSetClipRect(renderer, &r);
            break;
        }
        case draw_op::unclip:
            SDL_RenderSetClipRect(renderer, nullptr);
            break;
        }
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

} // namespace kr
