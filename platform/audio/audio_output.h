#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace kr {

// Sound that its owner makes as it plays (a video's sound track): a voice pulls it from the output's own
// thread, so `pull` must neither block for long nor touch the scenes.
class sound_stream {
  public:
    sound_stream() = default;
    sound_stream(const sound_stream&) = delete;
    sound_stream& operator=(const sound_stream&) = delete;
    virtual ~sound_stream() = default;

    // Fills `frames` stereo frames (interleaved left, right floats from -1 to 1) at the output's
    // stream_rate(); silence where nothing is ready. Returns how many frames carried sound.
    virtual std::size_t pull(float* samples, std::size_t frames) = 0;
};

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

    // The rate in frames per second at which streams are pulled; 0 when this output plays no streams
    // (headless runs, where a video follows the runtime's clock instead).
    virtual int stream_rate() const { return 0; }
    // Starts pulling a stream until stopped; 0 when it cannot play. is_playing, set_volume and stop apply.
    virtual voice play_stream(std::shared_ptr<sound_stream> /*source*/, float /*volume*/) { return 0; }
};

} // namespace kr
