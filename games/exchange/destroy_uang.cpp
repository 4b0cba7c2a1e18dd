#include "games/exchange/destroy_uang.h"

#include "core/alur_permainan.h"
#include "platform/scene/scene_runtime.h"

namespace kr {

void destroy_uang::destroy() {
    runtime().destroy(owner());
}

void destroy_uang::play_adudio() {
    bunyikan_objek(runtime(), "bintang_sfx");
}

} // namespace kr
