#include "platform/render/raster_worker.h"

#include <SDL_image.h>

#include <algorithm>

namespace kr {

rasterised rasterise_svg(const std::string& svg, const picture_part& asked, Uint32 format) {
    rasterised out;
    out.part = asked;
    const std::optional<std::string> stretched = svg_stretched(svg, asked);
    if (!stretched) {
        // Without a viewBox the picture keeps its shape and is drawn whole.
        out.part = {asked.full_width, asked.full_height, 0, 0, asked.full_width, asked.full_height};
    }
    const std::string& text = stretched ? *stretched : svg;
    if (SDL_RWops* rw = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()))) {
        out.surface.reset(
            IMG_LoadSizedSVG_RW(rw, stretched ? 0 : out.part.width, stretched ? 0 : out.part.height));
        SDL_RWclose(rw);
    }
    if (out.surface && out.surface->format->format != format) {
        out.surface.reset(SDL_ConvertSurfaceFormat(out.surface.get(), format, 0));
    }
    if (!out.surface) {
        out.error = SDL_GetError();
        return out;
    }
    out.opaque = fully_opaque(out.surface.get());
    return out;
}

Uint32 raster_wake_event() {
    static const Uint32 type = [] {
        const Uint32 t = SDL_RegisterEvents(1);
        return t == static_cast<Uint32>(-1) ? Uint32{0} : t;
    }();
    return type;
}

namespace {

// Wakes a window resting until its next event, unless a wake already waits for it (or there is no event
// queue: a program without a window).
void wake_window(Uint32 type) {
    if (type == 0 || SDL_WasInit(SDL_INIT_EVENTS) == 0 ||
        SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, type, type) != 0) {
        return;
    }
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
}

} // namespace

raster_worker::raster_worker(Uint32 format, unsigned threads)
    : format_(format), window_wake_(raster_wake_event()) {
    // SDL shares one pixel format among all surfaces of that format and counts its users under a spin
    // lock of its own. Made here, the formats the threads make surfaces of (SDL_image's SVG pictures are
    // RGBA32) are never freed and made anew between two threads, and the thread sanitizer, which cannot
    // see SDL's lock, sees them made before any thread reads them.
    for (const Uint32 used : {format_, Uint32{SDL_PIXELFORMAT_RGBA32}}) {
        formats_.emplace_back(SDL_AllocFormat(used));
    }
    for (unsigned i = 0; i < std::max(threads, 1u); ++i) {
        threads_.emplace_back([this] { run(); });
    }
}

raster_worker::~raster_worker() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) {
        t.join();
    }
}

void raster_worker::ask(const std::string& key, std::shared_ptr<const std::string> svg,
                        const picture_part& part) {
    {
        const std::lock_guard lock(mutex_);
        queue_.push_back({key, std::move(svg), part});
    }
    wake_.notify_one();
}

bool raster_worker::asked(const std::string& key) const {
    const std::lock_guard lock(mutex_);
    if (made_.contains(key)) {
        return true;
    }
    if (auto it = running_.find(key); it != running_.end() && !it->second) {
        return true;
    }
    return std::any_of(queue_.begin(), queue_.end(), [&](const request& r) { return r.key == key; });
}

std::optional<rasterised> raster_worker::take(const std::string& key) {
    const std::lock_guard lock(mutex_);
    auto it = made_.find(key);
    if (it == made_.end()) {
        return std::nullopt;
    }
    rasterised out = std::move(it->second);
    made_.erase(it);
    return out;
}

void raster_worker::forget(const std::string& key) {
    rasterised dropped;
    const std::lock_guard lock(mutex_);
    std::erase_if(queue_, [&](const request& r) { return r.key == key; });
    if (auto it = running_.find(key); it != running_.end()) {
        it->second = true;
    }
    if (auto it = made_.find(key); it != made_.end()) {
        dropped = std::move(it->second);
        made_.erase(it);
    }
}

void raster_worker::forget_all() {
    std::unordered_map<std::string, rasterised> dropped;
    const std::lock_guard lock(mutex_);
    queue_.clear();
    for (auto& [key, forgotten] : running_) {
        forgotten = true;
    }
    dropped.swap(made_);
}

std::size_t raster_worker::held() const {
    const std::lock_guard lock(mutex_);
    return queue_.size() + running_.size() + made_.size();
}

void raster_worker::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) {
            return;
        }
        request r = std::move(queue_.front());
        queue_.pop_front();
        running_[r.key] = false;
        lock.unlock();
        rasterised made = rasterise_svg(*r.svg, r.part, format_);
        lock.lock();
        // The same picture forgotten and asked again may be running twice: the first to end keeps it.
        auto it = running_.find(r.key);
        const bool kept = it != running_.end() && !it->second;
        if (it != running_.end()) {
            running_.erase(it);
        }
        if (kept) {
            made_[r.key] = std::move(made);
            lock.unlock();
            wake_window(window_wake_);
            lock.lock();
        } else {
            lock.unlock();
            made = {};
            lock.lock();
        }
    }
}

} // namespace kr
