#pragma once

#include "platform/controls/sound_player.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kr {

// The background music on its object's sound player. It keeps its object across scenes and starts the
// music again whenever the scene "main" is shown while it is not playing; it never stops it.
class bgm : public component {
  public:
    void start() override;
    void update() override;
};

// The music toggle: `set_volume` switches "bgm_volume" between full and silent, and the image on its
// object shows `nyala` while the stored volume is not 0 and `mati` while it is.
class sound_setting : public component {
  public:
    color nyala{};
    color mati{};

    void update() override;
    void set_volume();
};

// Copies the stored volume to its object's sound player every frame: "bgm_volume" on the object named
// "bgm", "sfx_volume" on every other. Starting in the scene "loading" resets both volumes to full.
class sound_volume : public component {
  public:
    void start() override;
    void update() override;
};

// The click of an on-screen control: a pointer going down on it plays the object "sfx_klik".
class sound_btn : public component {
  public:
    void on_pointer_down() override;
};

// The click of a pressable scene object: a press on it, or `tekan`, plays the object "sfx_klik".
class suaratombol : public component {
  public:
    void on_press() override { tekan(); }
    void tekan();
};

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
