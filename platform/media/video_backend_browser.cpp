#include "platform/media/browser_clip.h"
#include "platform/media/video_backend.h"

namespace kr {

bool video_backend::ready_to_open(const std::filesystem::path& file) const {
    return browser_clip::prepare(file) != browser_clip::readiness::loading;
}

void video_backend::stop_waiting(const std::filesystem::path& file) const {
    browser_clip::forget(file);
}

// The element plays the clip's sound itself, so the game's audio output takes none of it.
std::unique_ptr<video_playback> video_backend::open(const std::filesystem::path& file,
                                                    audio_output* /*audio*/, float volume,
                                                    std::string& error) const {
    std::unique_ptr<browser_clip> clip = browser_clip::open(file, error);
    if (!clip) {
        return nullptr;
    }
    return std::make_unique<video_playback>(std::move(clip), mode_, nullptr, volume);
}

} // namespace kr
