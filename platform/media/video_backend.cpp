#include "platform/media/video_backend.h"

#include "platform/audio/audio_output.h"

#include <system_error>

namespace kr {

bool video_backend::ready_to_open(const std::filesystem::path& /*file*/) const {
    return mode_ == decode_thread::caller || video_clip::decoder_loaded();
}

void video_backend::stop_waiting(const std::filesystem::path& /*file*/) const {}

std::unique_ptr<video_playback> video_backend::open(const std::filesystem::path& file, audio_output* audio,
                                                    float volume, std::string& error) const {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "there is no such file";
        return nullptr;
    }
    const bool with_sound =
        mode_ == decode_thread::background && audio != nullptr && audio->stream_rate() > 0;
    std::unique_ptr<video_clip> clip = video_clip::open(file, with_sound ? audio->stream_rate() : 0, error);
    if (!clip) {
        return nullptr;
    }
    return std::make_unique<video_playback>(std::move(clip), mode_, with_sound ? audio : nullptr, volume);
}

} // namespace kr
