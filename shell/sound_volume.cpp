#include "shell/sound_volume.h"

#include "core/kunci_setelan.h"
#include "platform/controls/sound_player.h"
#include "platform/scene/scene_runtime.h"
#include "platform/settings/settings_store.h"
#include "shell/setelan.h"

#include <string_view>

namespace kr {

namespace {
constexpr std::string_view scene_muat = "loading";
constexpr std::string_view nama_musik = "bgm";
} // namespace

void sound_volume::start() {
    settings_store* s = setelan(*this);
    if (s != nullptr && runtime().scene_name() == scene_muat) {
        s->write_float(kunci_setelan::bgm_volume, 1.0f);
        s->write_float(kunci_setelan::sfx_volume, 1.0f);
    }
}

void sound_volume::update() {
    const settings_store* s = setelan(*this);
    sound_player* pemutar = owner().get<sound_player>();
    if (s != nullptr && pemutar != nullptr) {
        pemutar->set_volume(s->read_float(owner().name() == nama_musik ? kunci_setelan::bgm_volume
                                                                       : kunci_setelan::sfx_volume));
    }
}

} // namespace kr
