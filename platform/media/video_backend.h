#pragma once

#include "platform/media/video_playback.h"

#include <filesystem>
#include <memory>
#include <string>

namespace kr {

class audio_output;

// How this run of the game plays videos: in a window, decoded in the background with their sound; in a
// headless run, decoded in the frame step on the runtime's clock and silent; in the browser, by the page's
// own video element (video_backend_browser.cpp).
class video_backend {
  public:
    explicit video_backend(decode_thread mode) : mode_(mode) {}

    decode_thread mode() const { return mode_; }
    // Whether `open` can open `file` without waiting for the decoder to load. Decoding in the background,
    // the first question starts the load on a thread of its own, so that the frame that shows a video
    // player does not wait for it; decoding in the frame step, the clip's opening loads it. In the browser
    // the first question starts fetching the file, and the answer is yes once it is fetched or has failed.
    bool ready_to_open(const std::filesystem::path& file) const;
    // The player that asked `ready_to_open` no longer waits for `file` (its scene has gone): in the browser
    // what was fetched for it is let go; a window or a headless run holds nothing until `open`.
    void stop_waiting(const std::filesystem::path& file) const;
    // Opens a clip ready to play from its first frame; null, with the reason, when it cannot be played.
    std::unique_ptr<video_playback> open(const std::filesystem::path& file, audio_output* audio, float volume,
                                         std::string& error) const;

  private:
    decode_thread mode_;
};

} // namespace kr
