#include "platform/render/text_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kr {

namespace {
constexpr std::size_t text_budget = 16u << 20;
// As wide as a texture is sure to be possible; text beyond it is off any screen.
constexpr int widest_piece = 4096;

// The longest beginning of `text` (whole code points) that is at most `widest_piece` wide.
std::string within_width(TTF_Font* face, const std::string& text) {
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(face, text.c_str(), &w, &h) != 0 || w <= widest_piece) {
        return text;
    }
    std::size_t lo = 0;
    std::size_t hi = text.size();
    while (lo < hi) {
        std::size_t mid = (lo + hi + 1) / 2;
        while (mid > lo && (static_cast<unsigned char>(text[mid]) & 0xC0) == 0x80) {
            --mid;
        }
        if (mid == lo) {
            break;
        }
        const std::string head = text.substr(0, mid);
        if (TTF_SizeUTF8(face, head.c_str(), &w, &h) == 0 && w <= widest_piece) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return text.substr(0, lo);
}
} // namespace

text_cache::text_cache(SDL_Renderer* renderer, const font_set& fonts)
    : renderer_(renderer), fonts_(fonts), pieces_(text_budget) {}

const texture_entry* text_cache::get(const std::string& text, int pixel_size, font_weight weight, color tint,
                                     std::uint64_t frame) {
    if (text.empty()) {
        return nullptr;
    }
    auto byte = [](float c) { return static_cast<Uint8>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); };
    const SDL_Color ink{byte(tint.r), byte(tint.g), byte(tint.b), 255};
    char colour[8];
    std::snprintf(colour, sizeof colour, "%02x%02x%02x", ink.r, ink.g, ink.b);
    const std::string key =
        std::to_string(pixel_size) + (weight == font_weight::bold ? 'b' : 'r') + colour + '|' + text;
    if (texture_entry* hit = pieces_.find(key, frame)) {
        return hit;
    }
    TTF_Font* face = fonts_.face(pixel_size, weight);
    if (face == nullptr) {
        return nullptr;
    }
    const std::string fitting = within_width(face, text);
    if (fitting.empty()) {
        return nullptr;
    }
    surface_ptr surface(TTF_RenderUTF8_Blended(face, fitting.c_str(), ink));
    if (!surface) {
        return nullptr;
    }
    texture_entry made = make_texture(renderer_, surface.get());
    if (!made.texture) {
        return nullptr;
    }
    made.opaque = false;
    const std::size_t cost = static_cast<std::size_t>(made.width) * static_cast<std::size_t>(made.height) * 4;
    return &pieces_.insert(key, std::move(made), cost, frame);
}

} // namespace kr
