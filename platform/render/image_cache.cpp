#include "platform/render/image_cache.h"

#include "platform/device/log.h"
#include "platform/render/svg_text.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace kr {

namespace {

// Room for the pictures of one busy screen (two and a half screens of pixels), and never less than this.
// A scene shown again has its pictures made anew on the raster threads while the window holds its last
// frame, so the cache keeps little more than what the screen shows (the peak over every scene at
// 1280x720 is 10 MB lower than with five screens kept).
constexpr double screens_kept = 2.5;
constexpr std::size_t least_raster_budget = 4u << 20;
constexpr int largest_side = 4096;
// Pixels a frame turns into textures while rasterising ahead (beyond the first picture of the frame): a
// few milliseconds of copying, so that the frame that shows the screen has time left to draw it.
constexpr std::size_t upload_budget = 4u << 20;

std::string file_name(const std::string& name) {
    return std::filesystem::path(name).has_extension() ? name : name + ".svg";
}

} // namespace

image_cache::image_cache(SDL_Renderer* renderer, std::filesystem::path images_dir)
    : renderer_(renderer), dir_(std::move(images_dir)), rasters_(least_raster_budget) {}

void image_cache::fit_screen(int width, int height, std::uint64_t frame) {
    const auto budget =
        std::max(least_raster_budget,
                 static_cast<std::size_t>(screens_kept * std::max(width, 0) * std::max(height, 0) * 4));
    if (budget != budget_) {
        budget_ = budget;
        rasters_.set_budget(budget, frame);
    }
}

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
    s.text = std::make_shared<const std::string>(text.str());
    s.natural = svg_natural_size(*s.text);
    if (in.bad() || s.text->empty()) {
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
    if (resizing && ahead_ && asked_.contains(src.asked_key)) {
        // Growing or shrinking before its first raster is made: that one, stretched, once it is there.
        return make(src, name, src.asked_key, part, frame);
    }
    return make(src, name, key, part, frame);
}

void image_cache::rasterise_ahead(bool on) {
    ahead_ = on && raster_threads() > 0;
}

void image_cache::start_frame(std::uint64_t frame) {
    waiting_ = 0;
    uploaded_ = 0;
    std::erase_if(asked_, [&](const auto& a) {
        const bool gone = a.second + 1 < frame;
        if (gone) {
            worker_->forget(a.first);
        }
        return gone;
    });
}

raster* image_cache::make(source& src, const std::string& name, const std::string& key,
                          const picture_part& part, std::uint64_t frame) {
    if (!ahead_) {
        return keep(src, name, key, rasterise_svg(*src.text, part, texture_format(renderer_)), frame);
    }
    if (!worker_) {
        worker_ = std::make_unique<raster_worker>(texture_format(renderer_), raster_threads());
    }
    auto asked = asked_.find(key);
    if (asked == asked_.end()) {
        worker_->ask(key, src.text, part);
        asked_.emplace(key, frame);
        src.asked_key = key;
        ++waiting_;
        return nullptr;
    }
    asked->second = frame;
    if (uploaded_ < upload_budget) {
        if (std::optional<rasterised> made = worker_->take(key)) {
            asked_.erase(asked);
            if (made->surface) {
                uploaded_ += static_cast<std::size_t>(made->surface->pitch) * made->surface->h;
            }
            return keep(src, name, key, std::move(*made), frame);
        }
    }
    ++waiting_;
    return nullptr;
}

raster* image_cache::keep(source& src, const std::string& name, const std::string& key, rasterised made,
                          std::uint64_t frame) {
    if (!made.surface) {
        log_line("render",
                 "cannot draw picture " + log_excerpt((dir_ / file_name(name)).string()) + ": " + made.error);
        src.usable = false;
        return nullptr;
    }
    raster kept{make_texture(renderer_, made.surface.get(), made.opaque), made.part};
    if (!kept.texture.texture) {
        return nullptr;
    }
    const std::size_t cost = static_cast<std::size_t>(kept.texture.width) * kept.texture.height * 4;
    src.last_key = key;
    return &rasters_.insert(key, std::move(kept), cost, frame);
}

void image_cache::clear() {
    rasters_.clear();
    drawers_.clear();
    drawers_swept_ = 0;
    for (auto& [name, src] : sources_) {
        src.last_key.clear();
    }
    if (worker_) {
        worker_->forget_all();
    }
    asked_.clear();
    waiting_ = 0;
}

} // namespace kr
