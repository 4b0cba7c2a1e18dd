#include "shell/bgm.h"

#include "core/kunci_setelan.h"
#include "platform/controls/sound_player.h"
#include "platform/scene/scene_runtime.h"
#include "platform/settings/settings_store.h"
#include "shell/setelan.h"

#include <string_view>

namespace kr {

namespace {
constexpr std::string_view scene_musik = "main";
} // namespace

void bgm::start() {
    if (settings_store* s = setelan(*this)) {
        s->write_int(kunci_setelan::volume_bgm, 1);
    }
    runtime().keep(owner());
}

void bgm::update() {
    sound_player* musik = owner().get<sound_player>();
    if (musik != nullptr && runtime().scene_name() == scene_musik && !musik->is_playing()) {
        musik->play();
    }
}

} // namespace kr
