#include "ads/inters_showreward.h"

#include "ads/iklan.h"
#include "ads/myads.h"

namespace kr {

void inters_showreward::start() {
    panggil_jika_iklan_menyala(*this, onload, &myads::showinterstitialreward);
}

void inters_showreward::on_release() {
    panggil_jika_iklan_menyala(*this, !onload, &myads::showinterstitialreward);
}

} // namespace kr
