#include "ads/inters_destroy.h"

#include "ads/iklan.h"
#include "ads/myads.h"

namespace kr {

void inters_destroy::start() {
    panggil_jika_iklan_menyala(*this, onload, &myads::destroyinterstitial);
}

void inters_destroy::on_press() {
    panggil_jika_iklan_menyala(*this, !onload, &myads::destroyinterstitial);
}

} // namespace kr
