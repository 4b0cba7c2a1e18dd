#include "platform/audio/silent_audio.h"

#include "platform/audio/clip_file.h"
#include "platform/device/log.h"

#include <algorithm>

namespace kr {

silent_audio::silent_audio(std::filesystem::path sounds_dir, std::function<double()> now)
    : sounds_dir_(std::move(sounds_dir)), now_(std::move(now)) {}

std::optional<double> silent_audio::length_of(const std::string& clip) {
    if (auto it = lengths_.find(clip); it != lengths_.end()) {
        return it->second;
    }
    std::optional<double> length;
    if (const auto file = find_clip(sounds_dir_, clip)) {
        length = clip_seconds(*file);
        if (!length) {
            log_line("audio", "cannot read the sound " + log_excerpt(file->string()));
        }
    } else {
        log_line("audio", "missing sound " + log_excerpt((sounds_dir_ / clip).string()));
    }
    lengths_.emplace(clip, length);
    return length;
}

audio_output::voice silent_audio::play(const std::string& clip, float volume, bool loop) {
    const std::optional<double> length = length_of(clip);
    if (!length) {
        return 0;
    }
    // Voices that have ended are forgotten, so a long run keeps only what still plays.
    std::erase_if(voices_, [this](const auto& v) { return !is_playing(v.first); });
    voices_[++last_] = playing{now_(), *length, loop, std::clamp(volume, 0.0f, 1.0f)};
    return last_;
}

bool silent_audio::is_playing(voice v) const {
    const auto it = voices_.find(v);
    if (it == voices_.end()) {
        return false;
    }
    // A microsecond of slack, so that a clock summed up from frame steps ends a clip on its frame.
    return it->second.loop || now_() < it->second.started + it->second.length - 1e-6;
}

void silent_audio::set_volume(voice v, float volume) {
    if (auto it = voices_.find(v); it != voices_.end()) {
        it->second.volume = std::clamp(volume, 0.0f, 1.0f);
    }
}

void silent_audio::stop(voice v) {
    voices_.erase(v);
}

float silent_audio::volume(voice v) const {
    const auto it = voices_.find(v);
    return it == voices_.end() ? 0.0f : it->second.volume;
}

} // namespace kr
