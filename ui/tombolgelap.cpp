#include "ui/tombolgelap.h"

#include "platform/controls/graphic.h"
#include "platform/scene/object.h"

namespace kr {

namespace {

void warnai(const tombolgelap& t, color warna) {
    if (t.triD) {
        if (mesh* m = t.owner().get<mesh>()) {
            m->material_color = warna;
        }
    } else if (sprite* s = t.owner().get<sprite>()) {
        s->tint = warna;
    }
}

} // namespace

void tombolgelap::tekan() {
    warnai(*this, {0.8f, 0.8f, 0.8f, 1.0f});
}

void tombolgelap::normal() {
    warnai(*this, {1.0f, 1.0f, 1.0f, 1.0f});
}

} // namespace kr
