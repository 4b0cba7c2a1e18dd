#include "ads/pemicu_interstitial.h"

#include "ads/iklan.h"
#include "ads/myads.h"

namespace kr {

void inters_req::start() {
    panggil_jika_iklan_menyala(*this, onload, &myads::reqinterstitial);
}

void inters_req::on_press() {
    panggil_jika_iklan_menyala(*this, !onload, &myads::reqinterstitial);
}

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

void inters_showreward::start() {
    panggil_jika_iklan_menyala(*this, onload, &myads::showinterstitialreward);
}

void inters_showreward::on_release() {
    panggil_jika_iklan_menyala(*this, !onload, &myads::showinterstitialreward);
}

void inters_destroy::start() {
    panggil_jika_iklan_menyala(*this, onload, &myads::destroyinterstitial);
}

void inters_destroy::on_press() {
    panggil_jika_iklan_menyala(*this, !onload, &myads::destroyinterstitial);
}

} // namespace kr
