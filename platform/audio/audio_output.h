#pragma once

#include <cstdint>
#include <string>

namespace kr {

// Where sound players send their clips. The window uses SDL_mixer; headless runs use a silent output that
// still knows how long each clip plays.
class audio_output {
  public:
    using voice = std::uint64_t;

    audio_output() = default;
    audio_output(const audio_output&) = delete;
    audio_output& operator=(const audio_output&) = delete;
    virtual ~audio_output() = default;

    // Starts a clip (a file name under assets/sounds) from its beginning; 0 when it cannot play.
    virtual voice play(const std::string& clip, float volume, bool loop) = 0;
    virtual bool is_playing(voice v) const = 0;
    virtual void set_volume(voice v, float volume) = 0;
    virtual void stop(voice v) = 0;
};

} // namespace kr
