#include "ui/screen.h"

#include "platform/scene/camera.h"
#include "platform/scene/scene_runtime.h"

#include <array>

namespace kr {

namespace {

struct pita {
    float batas_atas = 0.0f;
    pas_kamera nilai;
};

// Tried from the top: the first band whose upper bound is above the aspect ratio.
constexpr std::array<pita, 6> pita_layar{{
    {1.4f, {6.64f, 32.7f}},
    {1.51f, {5.92f, 29.2f}},
    {1.65f, {5.55f, 27.5f}},
    {1.7f, {5.32f, 26.4f}},
    {1.75f, {5.2f, 25.8f}},
    {1.8f, {5.0f, 24.6f}},
}};

} // namespace

std::optional<pas_kamera> pas_untuk(float aspect) {
    for (const pita& p : pita_layar) {
        if (aspect < p.batas_atas) {
            return p.nilai;
        }
    }
    return std::nullopt;
}

std::optional<pas_kamera> pas_layar_utama(const component& c) {
    const camera* utama = c.runtime().main_camera();
    return utama == nullptr ? std::nullopt : pas_untuk(utama->aspect());
}

void screen::pas() {
    camera* kamera = owner().get<camera>();
    const auto nilai = pas_layar_utama(*this);
    if (kamera != nullptr && nilai) {
        kamera->orthographic_size = nilai->orthographic_size;
    }
}

} // namespace kr
