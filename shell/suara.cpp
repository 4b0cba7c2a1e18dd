#include "shell/suara.h"

#include "core/alur_permainan.h"
#include "platform/scene/scene_runtime.h"

#include <string_view>

namespace kr {

namespace {
constexpr std::string_view nama_klik = "sfx_klik";
} // namespace

sound_player* suara_dari(const object* obj) {
    return obj == nullptr ? nullptr : obj->get<sound_player>();
}

void bunyikan_klik(const component& c) {
    bunyikan(suara_dari(c.runtime().find(nama_klik)));
}

} // namespace kr
