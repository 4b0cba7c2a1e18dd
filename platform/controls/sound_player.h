#pragma once

#include "platform/audio/audio_output.h"
#include "platform/scene/component.h"

#include <string>

namespace kr {

// Plays one clip through the runtime's audio output.
class sound_player : public component {
  public:
    std::string clip;
    float volume = 1.0f;
    bool loop = false;
    bool play_on_start = false;

    void start() override;
    void on_disable() override;
    // Plays the clip from its start (a clip already playing starts again).
    void play();
    void stop();
    bool is_playing() const;
    void set_volume(float v);

  private:
    audio_output::voice voice_ = 0;
};

} // namespace kr
