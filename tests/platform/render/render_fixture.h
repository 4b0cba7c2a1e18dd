#pragma once

#include "platform/render/font_finder.h"
#include "platform/render/scene_renderer.h"

#include "tests/platform/scene/scene_fixture.h"

#include <fstream>

namespace kr::testing {

// A scene drawn by the real renderer on SDL's software renderer into a picture of the screen's size, with
// pictures of its own: "merah" (red) and "putih" (white), 100 × 100.
class render_fixture : public scene_fixture {
  protected:
    render_fixture() {
        std::filesystem::create_directories(images());
        write_picture("merah", "#ff0000");
        write_picture("putih", "#ffffff");
        target_.reset(SDL_CreateRGBSurfaceWithFormat(0, rt.screen_width(), rt.screen_height(), 32,
                                                     SDL_PIXELFORMAT_ARGB8888));
        renderer_.reset(SDL_CreateSoftwareRenderer(target_.get()));
    }
    ~render_fixture() override {
        scene_.reset();
        renderer_.reset();
    }

    std::filesystem::path images() const { return assets.path() / "images"; }
    void write_picture(const std::string& name, const std::string& fill) const {
        std::ofstream(images() / (name + ".svg"))
            << R"(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="0 0 100 100">)"
            << R"(<rect x="0" y="0" width="100" height="100" fill=")" << fill << R"("/></svg>)";
    }
    // The renderer, made on first use with the fonts the machine has (or none).
    scene_renderer& renderer(font_chain fonts = find_fonts(font_folders("fonts"))) {
        if (!scene_) {
            scene_ = std::make_unique<scene_renderer>(renderer_.get(), images(), std::move(fonts));
        }
        return *scene_;
    }
    const draw_list& draw() {
        const draw_list& list = renderer().collect(rt);
        renderer().draw(target_.get());
        return list;
    }
    SDL_Color pixel(int x, int y) const {
        const auto* row = static_cast<const Uint8*>(target_->pixels) + y * target_->pitch;
        const Uint32 v = reinterpret_cast<const Uint32*>(row)[x];
        SDL_Color c{};
        SDL_GetRGBA(v, target_->format, &c.r, &c.g, &c.b, &c.a);
        return c;
    }
    // Pixels in [x0, x1) × [y0, y1) for which `test` holds.
    template <class F> int count(int x0, int y0, int x1, int y1, F&& test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                n += test(pixel(x, y)) ? 1 : 0;
            }
        }
        return n;
    }

    temp_folder assets;

  private:
    surface_ptr target_;
    renderer_ptr renderer_;
    std::unique_ptr<scene_renderer> scene_;
};

inline bool is_red(SDL_Color c) {
    return c.r > 200 && c.g < 60 && c.b < 60;
}
inline bool is_dark(SDL_Color c) {
    return c.r < 100 && c.g < 100 && c.b < 100;
}
// The camera's default background.
inline bool is_sky(SDL_Color c) {
    return c.r == 140 && c.g == 204 && c.b == 242;
}

} // namespace kr::testing
