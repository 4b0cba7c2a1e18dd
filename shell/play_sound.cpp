#include "shell/play_sound.h"

#include "core/alur_permainan.h"
#include "platform/scene/scene_runtime.h"
#include "shell/suara.h"

namespace kr {

void play_sound::on_enable() {
    if (OnStart) {
        playsound();
    }
}

void play_sound::on_press() {
    if (!untouch) {
        playsound();
    }
}

void play_sound::playsound() {
    bunyikan(suara);
}

void play_sound::playsound_array(std::int32_t i) {
    if (i >= 0 && static_cast<std::size_t>(i) < suara_array.size()) {
        bunyikan(suara_array[static_cast<std::size_t>(i)]);
    }
}

void play_sound::playsound_multi(const std::string& name) {
    bunyikan(suara_dari(runtime().find(name)));
}

} // namespace kr
