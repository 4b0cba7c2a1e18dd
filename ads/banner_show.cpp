#include "ads/banner_show.h"

#include "ads/iklan.h"
#include "ads/myads.h"

namespace kr {

void banner_show::start() {
    panggil_jika_iklan_menyala(*this, onload, &myads::showbanner);
}

void banner_show::on_press() {
    panggil_jika_iklan_menyala(*this, !onload, &myads::showbanner);
}

} // namespace kr
