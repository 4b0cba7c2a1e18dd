#include "platform/render/text_cache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

namespace kr {

namespace {
constexpr std::size_t text_budget = 16u << 20;
// As wide as a texture is sure to be possible; text beyond it is off any screen.
constexpr int widest_piece = 4096;

// The longest beginning of `text` (whole code points) that is at most `widest_piece` wide.
std::string within_width(const text_metrics& metrics, int pixel_size, const std::string& text) {
    if (metrics.width(text, pixel_size) <= widest_piece) {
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
        if (metrics.width(std::string_view(text).substr(0, mid), pixel_size) <= widest_piece) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return text.substr(0, lo);
}

// The text drawn run by run, each with its own face, side by side on the first face's baseline: the same
// runs and widths the layout measured.
surface_ptr render_runs(const font_set& fonts, const std::string& text, int pixel_size, font_weight weight,
                        SDL_Color ink) {
    std::vector<font_run> runs;
    fonts.split(text, weight, runs);
    TTF_Font* first = fonts.face(0, pixel_size, weight);
    if (first == nullptr) {
        return nullptr;
    }
    if (runs.size() == 1 && runs.front().face == 0) {
        return surface_ptr(TTF_RenderUTF8_Blended(first, text.c_str(), ink));
    }
    const int height = TTF_FontHeight(first);
    const int baseline = TTF_FontAscent(first);
    std::vector<std::pair<surface_ptr, int>> drawn;
    int width = 0;
    for (const font_run& run : runs) {
        TTF_Font* face = fonts.face(run.face, pixel_size, weight);
        if (face == nullptr) {
            continue;
        }
        const std::string part = text.substr(run.begin, run.end - run.begin);
        surface_ptr s(TTF_RenderUTF8_Blended(face, part.c_str(), ink));
        if (s) {
            width += s->w;
            drawn.emplace_back(std::move(s), baseline - TTF_FontAscent(face));
        }
    }
    if (width == 0) {
        return nullptr;
    }
    surface_ptr whole(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!whole) {
        return nullptr;
    }
    SDL_FillRect(whole.get(), nullptr, SDL_MapRGBA(whole->format, ink.r, ink.g, ink.b, 0));
    int x = 0;
    for (const auto& [part, top] : drawn) {
        // Copied, not blended: the runs sit side by side and each keeps its own edge alpha.
        SDL_SetSurfaceBlendMode(part.get(), SDL_BLENDMODE_NONE);
        SDL_Rect to{x, top, part->w, part->h};
        SDL_BlitSurface(part.get(), nullptr, whole.get(), &to);
        x += part->w;
    }
    return whole;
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
    const text_metrics& metrics = weight == font_weight::bold ? fonts_.bold() : fonts_;
    const std::string fitting = within_width(metrics, pixel_size, text);
    if (fitting.empty()) {
        return nullptr;
    }
    surface_ptr surface = render_runs(fonts_, fitting, pixel_size, weight, ink);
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
