#include "platform/render/offscreen.h"

#include "platform/device/resources.h"
#include "platform/render/png_file.h"
#include "platform/render/scene_renderer.h"
#include "platform/scene/scene_runtime.h"

namespace kr {

// Declared in this order so that the textures go before the renderer, and the renderer before its picture.
struct offscreen_renderer::target {
    surface_ptr surface;
    renderer_ptr renderer;
    std::unique_ptr<scene_renderer> scene;
};

offscreen_renderer::offscreen_renderer(const resources& assets)
    : images_(assets.file("images")), fonts_(find_fonts(font_folders(assets.file("fonts")))) {}

offscreen_renderer::~offscreen_renderer() = default;

bool offscreen_renderer::draw(scene_runtime& rt, std::string& error) {
    const int w = rt.screen_width();
    const int h = rt.screen_height();
    if (!target_ || target_->surface->w != w || target_->surface->h != h) {
        auto made = std::make_unique<target>();
        made->surface.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
        if (made->surface) {
            made->renderer.reset(SDL_CreateSoftwareRenderer(made->surface.get()));
        }
        if (!made->renderer) {
            error = std::string("cannot draw without a window: ") + SDL_GetError();
            return false;
        }
        made->scene = std::make_unique<scene_renderer>(made->renderer.get(), images_, fonts_);
        target_ = std::move(made);
    }
    rt.layout();
    target_->scene->collect(rt);
    target_->scene->draw(target_->surface.get());
    return true;
}

const SDL_Surface* offscreen_renderer::picture() const {
    return target_ ? target_->surface.get() : nullptr;
}

bool offscreen_renderer::screenshot(scene_runtime& rt, const std::filesystem::path& file,
                                    std::string& error) {
    return draw(rt, error) && save_png(target_->renderer.get(), file, error);
}

} // namespace kr
