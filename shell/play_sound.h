#pragma once

#include "platform/controls/sound_player.h"
#include "platform/scene/component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kr {

// Plays sounds chosen by the scene: `suara` when its object is shown (`OnStart`) or pressed (unless
// `untouch`), an entry of `suara_array`, or the sound player of an object found by name.
class play_sound : public component {
  public:
    sound_player* suara = nullptr;
    bool OnStart = false;
    bool untouch = false;
    std::vector<sound_player*> suara_array;

    void on_enable() override;
    void on_press() override;
    void playsound();
    void playsound_array(std::int32_t i);
    void playsound_multi(const std::string& name);
};

} // namespace kr
