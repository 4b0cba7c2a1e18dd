#include "platform/render/png_file.h"

#include <SDL_image.h>

namespace kr {

bool save_png(SDL_Renderer* renderer, const std::filesystem::path& file, std::string& error) {
    int w = 0;
    int h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        error = std::string("cannot read the frame: ") + SDL_GetError();
        return false;
    }
    // Read in the byte order a PNG keeps, so that writing it needs no second copy of the frame.
    surface_ptr frame(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32));
    if (!frame ||
        SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, frame->pixels, frame->pitch) != 0) {
        error = std::string("cannot read the frame: ") + SDL_GetError();
        return false;
    }
    if (IMG_SavePNG(frame.get(), file.string().c_str()) != 0) {
        error = "cannot write " + file.string() + ": " + SDL_GetError();
        return false;
    }
    return true;
}

} // namespace kr
