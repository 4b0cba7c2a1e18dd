#include "ui/screen_3D.h"

#include "platform/scene/camera.h"
#include "platform/scene/object.h"
#include "ui/screen.h"

namespace kr {

void screen_3D::pas() {
    camera* kamera = owner().get<camera>();
    const auto nilai = pas_layar_utama(*this);
    if (kamera != nullptr && nilai) {
        kamera->field_of_view = nilai->field_of_view;
    }
}

} // namespace kr
