#include "ads/video_show.h"

#include "ads/iklan.h"
#include "ads/myads.h"

namespace kr {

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
