#include "platform/render/text_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kr {

namespace {
constexpr std::size_t text_budget = 16u << 20;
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
    surface_ptr surface(TTF_RenderUTF8_Blended(face, text.c_str(), ink));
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
