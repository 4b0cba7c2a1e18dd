#include "ads/video_req.h"

#include "ads/iklan.h"
#include "ads/myads.h"

namespace kr {

void video_req::start() {
    panggil_jika_iklan_menyala(*this, onload, &myads::reqvideoreward);
}

void video_req::on_press() {
    panggil_jika_iklan_menyala(*this, !onload, &myads::reqvideoreward);
}

} // namespace kr
