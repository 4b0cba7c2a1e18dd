#include "platform/media/video_clip.h"

// The web game has no video decoder yet (libav is not built for the browser): every clip is unplayable, and
// the video scene says so as it does for a clip the desktop cannot decode.
namespace kr {

bool video_clip::decoder_loaded() {
    return true;
}

std::unique_ptr<video_clip> video_clip::open(const std::filesystem::path&, int, std::string& error) {
    error = "the browser build has no video decoder";
    return nullptr;
}

} // namespace kr
