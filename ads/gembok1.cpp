#include "ads/gembok1.h"

#include "ads/gembok.h"
#include "platform/scene/scene_runtime.h"

namespace kr {

void gembok1::update() {
    kunci_gembok(*this, true);
}

void gembok1::on_press() {
    runtime().load_scene(scene);
}

} // namespace kr
