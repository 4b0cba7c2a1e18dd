#pragma once

#include "platform/render/sdl_handles.h"
#include "platform/render/svg_text.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace kr {

// A picture rasterised into pixels in `format`, the part of it they hold, and whether they are all opaque;
// without pixels, `error` says why it could not be drawn.
struct rasterised {
    surface_ptr surface;
    picture_part part;
    bool opaque = false;
    std::string error;
};

// Rasterises an SVG text at the size of `part` (stretched to it when the text has a viewBox, else whole at
// its own shape). Safe to call on any thread.
rasterised rasterise_svg(const std::string& svg, const picture_part& part, Uint32 format);

// How many threads rasterise ahead: all but one core, at most two, on the desktop (a core stays with the
// game's own frames); none in the web game, which has no threads, so its pictures are made in the frame.
unsigned raster_threads();

// The type of the event that a made picture puts in SDL's queue (0 when SDL has none left to give).
Uint32 raster_wake_event();

// Rasterises pictures on threads of their own, so that the frame that first shows a picture does not wait
// for it. The main thread asks for a picture by a key, takes it in a later frame once it is made, and
// forgets what it no longer needs; the threads sleep while nothing is asked. A picture made wakes a window
// that waits for events (window::wait_for_event) with an event of raster_wake_event()'s type, one at a time:
// none is added while one waits in the queue.
class raster_worker {
  public:
    raster_worker(Uint32 format, unsigned threads);
    raster_worker(const raster_worker&) = delete;
    raster_worker& operator=(const raster_worker&) = delete;
    ~raster_worker();

    void ask(const std::string& key, std::shared_ptr<const std::string> svg, const picture_part& part);
    // Whether `key` has been asked for and not yet taken or forgotten.
    bool asked(const std::string& key) const;
    // The picture, once it is made (it is then no longer asked for).
    std::optional<rasterised> take(const std::string& key);
    // Drops a request: taken off the queue, or its pixels freed when it is made.
    void forget(const std::string& key);
    void forget_all();
    // Requests queued or being made, and pictures made and not yet taken.
    std::size_t held() const;

  private:
    struct request {
        std::string key;
        std::shared_ptr<const std::string> svg;
        picture_part part;
    };
    void run();

    const Uint32 format_;
    const Uint32 window_wake_;
    // The pixel formats the threads' surfaces share, made before the threads start (see the constructor).
    std::vector<pixel_format_ptr> formats_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::deque<request> queue_;
    // Being rasterised now, and whether it was forgotten meanwhile.
    std::unordered_map<std::string, bool> running_;
    std::unordered_map<std::string, rasterised> made_;
    std::vector<std::thread> threads_;
};

} // namespace kr
