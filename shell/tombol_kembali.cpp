#include "shell/tombol_kembali.h"

#include "platform/scene/scene_runtime.h"

namespace kr {

void tombol_kembali::update() {
    if (runtime().key_down(key::back)) {
        invoke(on_back);
    }
}

} // namespace kr
