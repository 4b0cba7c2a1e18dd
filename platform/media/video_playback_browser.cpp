#include "platform/media/browser_clip.h"
#include "platform/media/video_playback.h"

#include <algorithm>

// In the browser the page's video element keeps the clock and plays the sound: a frame step copies the
// picture it shows, when it is a new one, and reads where it stands. The browser's video backend opens
// every clip as a browser_clip.
namespace kr {

namespace {
browser_clip& element_of(video_clip& clip) {
    return static_cast<browser_clip&>(clip);
}
std::uint64_t picture_serials = 0;
} // namespace

video_playback::video_playback(std::unique_ptr<video_clip> clip, decode_thread mode, audio_output* audio,
                               float volume)
    : clip_(std::move(clip)), info_(clip_->info()), mode_(mode), audio_(audio), volume_(volume) {
    element_of(*clip_).set_volume(volume_);
}

video_playback::~video_playback() = default;

// The element takes a play while it plays as nothing new; after the end it starts from the first frame.
void video_playback::play() {
    if (at_end_ && !playing_) {
        seek(0);
    }
    playing_ = true;
    element_of(*clip_).play();
}

void video_playback::pause() {
    playing_ = false;
    element_of(*clip_).pause();
}

void video_playback::set_volume(float volume) {
    volume_ = volume;
    element_of(*clip_).set_volume(volume);
}

void video_playback::seek(std::int64_t frame) {
    const auto last = static_cast<std::int64_t>(std::max<std::uint64_t>(info_.frame_count, 1)) - 1;
    current_ = std::clamp<std::int64_t>(frame, 0, last);
    at_end_ = false;
    clip_->seek(current_);
}

void video_playback::advance(double /*seconds*/) {
    browser_clip& element = element_of(*clip_);
    if (element.copy_picture(shown_)) {
        serial_ = ++picture_serials;
        ++shown_count_;
    }
    current_ = element.frame_now();
    if (playing_ && element.ended()) {
        playing_ = false;
        at_end_ = true;
    }
}

} // namespace kr
