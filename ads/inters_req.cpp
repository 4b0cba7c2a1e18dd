#include "ads/inters_req.h"

#include "ads/iklan.h"
#include "ads/myads.h"

namespace kr {

void inters_req::start() {
    panggil_jika_iklan_menyala(*this, onload, &myads::reqinterstitial);
}

void inters_req::on_press() {
    panggil_jika_iklan_menyala(*this, !onload, &myads::reqinterstitial);
}

} // namespace kr
