#include "ui/set_color.h"

namespace kr {

void set_color::warnai(color warna) {
    if (gambar != nullptr) {
        gambar->tint = warna;
    }
    if (sprite != nullptr) {
        sprite->tint = warna;
    }
}

} // namespace kr
