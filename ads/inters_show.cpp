#include "ads/inters_show.h"

#include "ads/iklan.h"
#include "ads/myads.h"

namespace kr {

void inters_show::start() {
    panggil_jika_iklan_menyala(*this, onload, &myads::showinterstitial);
}

void inters_show::on_press() {
    panggil_jika_iklan_menyala(*this, ondown, &myads::showinterstitial);
}

void inters_show::on_release() {
    panggil_jika_iklan_menyala(*this, !onload && !ondown, &myads::showinterstitial);
}

void inters_show::show_inters() {
    panggil_jika_iklan_menyala(*this, true, &myads::showinterstitial);
}

} // namespace kr
