#pragma once

#include "platform/audio/audio_output.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;

namespace kr {

// Plays clips through SDL_mixer, each on a channel of its own, with its own volume. Clips are decoded
// once and kept.
class mixer_audio : public audio_output {
  public:
    // Opens the sound device. Without one (no sound card, no sound server) it opens SDL's silent dummy
    // device, which still plays in real time; null only when even that fails. Says which in the log.
    static std::unique_ptr<mixer_audio> open(std::filesystem::path sounds_dir);
    ~mixer_audio() override;

    voice play(const std::string& clip, float volume, bool loop) override;
    bool is_playing(voice v) const override;
    void set_volume(voice v, float volume) override;
    void stop(voice v) override;

  private:
    explicit mixer_audio(std::filesystem::path sounds_dir);
    Mix_Chunk* chunk(const std::string& clip);
    // The channel a voice plays on, or -1 once the channel went to another voice.
    int channel_of(voice v) const;

    std::filesystem::path sounds_dir_;
    std::map<std::string, Mix_Chunk*, std::less<>> chunks_;
    std::vector<voice> channel_voice_;
    std::map<voice, int> voice_channel_;
    voice last_ = 0;
};

} // namespace kr
