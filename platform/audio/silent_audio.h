#pragma once

#include "platform/audio/audio_output.h"

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>

namespace kr {

// An audio output that plays nothing but knows how long each clip lasts, so that a clip "plays" for its
// length on the clock it is given (the runtime's virtual time in headless runs) and scenes that wait for a
// sound behave as they do with a sound card.
class silent_audio : public audio_output {
  public:
    silent_audio(std::filesystem::path sounds_dir, std::function<double()> now);

    voice play(const std::string& clip, float volume, bool loop) override;
    bool is_playing(voice v) const override;
    void set_volume(voice v, float volume) override;
    void stop(voice v) override;
    // The volume a voice plays at (0 for a voice that is gone).
    float volume(voice v) const;

  private:
    struct playing {
        double started = 0.0;
        double length = 0.0;
        bool loop = false;
        float volume = 1.0f;
    };
    std::optional<double> length_of(const std::string& clip);

    std::filesystem::path sounds_dir_;
    std::function<double()> now_;
    std::map<std::string, std::optional<double>, std::less<>> lengths_;
    std::unordered_map<voice, playing> voices_;
    voice last_ = 0;
};

} // namespace kr
