#include "ads/banner_destroy.h"

#include "ads/iklan.h"
#include "ads/myads.h"

namespace kr {

void banner_destroy::start() {
    if (onload) {
        destroy_banner();
    }
}

void banner_destroy::on_press() {
    if (!onload) {
        destroy_banner();
    }
}

void banner_destroy::update() {
    if (loop) {
        destroy_banner();
    }
}

void banner_destroy::destroy_banner() {
    panggil_myads(*this, &myads::destroybanner);
}

} // namespace kr
