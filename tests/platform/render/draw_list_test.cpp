// Drawing a list on the software renderer: pictures blended straight into its surface give exactly the
// pixels SDL's own drawing of them gives.
#include "platform/render/draw_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace kr::testing {
namespace {

// 37 × 21 pixels (rows not a multiple of four) in which alpha runs through every value from 0 to 255,
// with whole runs clear and solid and colours that differ from pixel to pixel.
surface_ptr every_alpha() {
    surface_ptr s(SDL_CreateRGBSurfaceWithFormat(0, 37, 21, 32, SDL_PIXELFORMAT_ARGB8888));
    for (int y = 0; y < s->h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            const int i = y * s->w + x;
            const Uint32 alpha = y < 3 ? 0u : y > 17 ? 255u : static_cast<Uint32>(i % 256);
            row[x] = alpha << 24 | static_cast<Uint32>((i * 7) % 256) << 16 |
                     static_cast<Uint32>((i * 13) % 256) << 8 | static_cast<Uint32>((i * 29) % 256);
        }
    }
    return s;
}

TEST(draw_list, pictures_blended_into_the_software_surface_match_sdls_drawing_to_the_pixel) {
    const surface_ptr target(SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_ARGB8888));
    const renderer_ptr renderer(SDL_CreateSoftwareRenderer(target.get()));
    const surface_ptr picture = every_alpha();
    const texture_entry t = make_texture(renderer.get(), picture.get());
    ASSERT_TRUE(t.texture);
    auto command = [&t](pixel_rect area, color tint = {1.0f, 1.0f, 1.0f, 1.0f}) {
        draw_command c{draw_op::picture, area, tint};
        c.texture = t.texture.get();
        c.texture_id = t.id;
        return c;
    };
    draw_list list;
    list.background = {0.2f, 0.6f, 0.9f, 0.5f};
    list.commands = {
        {draw_op::fill, {0.0f, 24.0f, 64.0f, 24.0f}, {1.0f, 0.5f, 0.0f, 1.0f}},
        command({3.7f, 2.2f, 37.9f, 21.5f}),    // fractions cut off
        command({20.0f, 14.0f, 37.0f, 21.0f}),  // over the first one
        command({-11.5f, 30.0f, 37.0f, 21.0f}), // off the left and the bottom edge
        command({50.0f, -9.0f, 37.0f, 21.0f}),  // off the right and the top edge
        {draw_op::clip, {10.0f, 10.0f, 20.0f, 20.0f}},
        command({5.0f, 5.0f, 37.0f, 21.0f}), // inside the clip only
        {draw_op::unclip},
        command({30.0f, 20.0f, 37.0f, 21.0f}, {1.0f, 1.0f, 1.0f, 0.5f}), // see-through: SDL draws it
        command({1.0f, 26.0f, 18.0f, 10.0f}),                            // shrunk: SDL draws it
    };
    auto pixels = [&target] {
        const auto* p = static_cast<const Uint8*>(target->pixels);
        return std::vector<Uint8>(p, p + static_cast<std::size_t>(target->pitch) * target->h);
    };
    run_draw_list(renderer.get(), list, nullptr);
    SDL_RenderFlush(renderer.get());
    const std::vector<Uint8> by_sdl = pixels();
    run_draw_list(renderer.get(), list, target.get());
    SDL_RenderFlush(renderer.get());
    const std::vector<Uint8> blended = pixels();
    ASSERT_EQ(blended.size(), by_sdl.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < blended.size(); ++i) {
        differing += blended[i] != by_sdl[i] ? 1 : 0;
    }
    EXPECT_EQ(differing, 0u);
    // The pictures did land: the screen is not just the background and the fill.
    list.commands.resize(1);
    run_draw_list(renderer.get(), list, target.get());
    SDL_RenderFlush(renderer.get());
    EXPECT_NE(pixels(), blended);
}

} // namespace
} // namespace kr::testing
