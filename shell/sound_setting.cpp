#include "shell/sound_setting.h"

#include "core/kunci_setelan.h"
#include "platform/controls/graphic.h"
#include "platform/scene/object.h"
#include "platform/settings/settings_store.h"
#include "shell/setelan.h"

namespace kr {

void sound_setting::update() {
    const settings_store* s = setelan(*this);
    image* gambar = owner().get<image>();
    if (s != nullptr && gambar != nullptr) {
        gambar->tint = s->read_float(kunci_setelan::bgm_volume) != 0.0f ? nyala : mati;
    }
}

void sound_setting::set_volume() {
    if (settings_store* s = setelan(*this)) {
        s->write_float(kunci_setelan::bgm_volume,
                       s->read_float(kunci_setelan::bgm_volume) == 0.0f ? 1.0f : 0.0f);
    }
}

} // namespace kr
