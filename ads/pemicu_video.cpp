#include "ads/pemicu_video.h"

#include "ads/iklan.h"
#include "ads/myads.h"

namespace kr {

void video_req::start() {
    panggil_jika_iklan_menyala(*this, onload, &myads::reqvideoreward);
}

void video_req::on_press() {
    panggil_jika_iklan_menyala(*this, !onload, &myads::reqvideoreward);
}

void video_show::start() {
    if (onload) {
        loadvideo();
    }
}

void video_show::on_release() {
    if (!onload) {
        loadvideo();
    }
}

void video_show::loadvideo() {
    panggil_myads(*this, &myads::showvideoreward);
}

} // namespace kr
