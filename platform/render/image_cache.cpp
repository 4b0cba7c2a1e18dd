#include "platform/render/image_cache.h"

#include "platform/device/log.h"
#include "platform/render/svg_text.h"

#include <SDL_image.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace kr {

namespace {

// Room for every picture of a busy screen at full HD, twice over.
constexpr std::size_t raster_budget = 48u << 20;
constexpr int largest_side = 4096;

std::string file_name(const std::string& name) {
    return std::filesystem::path(name).has_extension() ? name : name + ".svg";
}

} // namespace

image_cache::image_cache(SDL_Renderer* renderer, std::filesystem::path images_dir)
    : renderer_(renderer), dir_(std::move(images_dir)), rasters_(raster_budget) {}

image_cache::source& image_cache::source_of(const std::string& name) {
    auto it = sources_.find(name);
    if (it != sources_.end()) {
        return it->second;
    }
    source s;
    const std::filesystem::path path = dir_ / file_name(name);
    const std::string shown = log_excerpt(path.string());
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log_line("render", "missing picture " + shown);
        return sources_.emplace(name, std::move(s)).first->second;
    }
    std::ostringstream text;
    text << in.rdbuf();
    s.text = text.str();
    s.natural = svg_natural_size(s.text);
    if (in.bad() || s.text.empty()) {
        log_line("render", "cannot draw picture " + shown + ": the file is empty or cannot be read");
    } else if (!s.natural) {
        // SDL_image keeps what it parsed of a picture it finds no size for: such a text never goes to it.
        log_line("render", "cannot draw picture " + shown + ": it has no width and height nor a viewBox");
    } else {
        s.usable = true;
    }
    return sources_.emplace(name, std::move(s)).first->second;
}

std::optional<vec2> image_cache::natural_size(const std::string& name) {
    return source_of(name).natural;
}

const raster* image_cache::get(const std::string& name, const picture_part& asked, std::uint64_t frame,
                               const void* drawer) {
    if (name.empty() || asked.width <= 0 || asked.height <= 0) {
        return nullptr;
    }
    picture_part part = asked;
    if (part.width > largest_side || part.height > largest_side) {
        // Too large to keep: the visible part at most `largest_side` wide, stretched when drawn.
        part = {std::min(part.full_width, largest_side), std::min(part.full_height, largest_side), 0, 0,
                std::min(part.full_width, largest_side), std::min(part.full_height, largest_side)};
    }
    const std::string key = name + '|' + std::to_string(part.full_width) + 'x' +
                            std::to_string(part.full_height) + '|' + std::to_string(part.x) + ',' +
                            std::to_string(part.y) + ',' + std::to_string(part.width) + 'x' +
                            std::to_string(part.height);
    // Drawers unseen since the last frame are forgotten once there are twice as many as the last sweep
    // kept, so that sweeping costs each call a constant share however many pictures a frame draws.
    if (drawers_.size() > std::max(drawers_swept_, std::size_t{512}) * 2) {
        std::erase_if(drawers_, [frame](const auto& d) { return d.second.frame + 1 < frame; });
        drawers_swept_ = drawers_.size();
    }
    drawn_size& seen = drawers_[drawer];
    const bool resizing = seen.frame != 0 && seen.frame + 1 >= frame && !(seen.part == part);
    seen = {part, frame};
    if (raster* hit = rasters_.find(key, frame)) {
        return hit;
    }
    source& src = source_of(name);
    if (!src.usable) {
        return nullptr;
    }
    if (resizing && !src.last_key.empty()) {
        if (raster* last = rasters_.find(src.last_key, frame)) {
            return last;
        }
    }
    const std::optional<std::string> stretched = svg_stretched(src.text, part);
    if (!stretched) {
        // Without a viewBox the picture keeps its shape and is drawn whole.
        part = {part.full_width, part.full_height, 0, 0, part.full_width, part.full_height};
    }
    const std::string& text = stretched ? *stretched : src.text;
    surface_ptr surface;
    if (SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()))) {
        surface.reset(IMG_LoadSizedSVG_RW(rw, stretched ? 0 : part.width, stretched ? 0 : part.height));
        SDL_RWclose(rw);
    }
    if (!surface) {
        log_line("render", "cannot draw picture " + log_excerpt((dir_ / file_name(name)).string()) + ": " +
                               SDL_GetError());
        src.usable = false;
        return nullptr;
    }
    raster made{make_texture(renderer_, surface.get()), part};
    if (!made.texture.texture) {
        return nullptr;
    }
    const std::size_t cost = static_cast<std::size_t>(made.texture.width) * made.texture.height * 4;
    src.last_key = key;
    return &rasters_.insert(key, std::move(made), cost, frame);
}

void image_cache::clear() {
    rasters_.clear();
    drawers_.clear();
    drawers_swept_ = 0;
    for (auto& [name, src] : sources_) {
        src.last_key.clear();
    }
}

} // namespace kr
