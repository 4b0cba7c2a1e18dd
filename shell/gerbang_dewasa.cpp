#include "shell/gerbang_dewasa.h"

#include "platform/device/device.h"
#include "platform/device/random_source.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_runtime.h"

namespace kr {

namespace {

// Both factors from 6 to 9: a two-digit product a five-year-old does not know and a grown-up does at once.
std::int32_t factor(random_source* random) {
    return random != nullptr ? random->uniform_int(6, 10) : 7;
}

} // namespace

void gerbang_dewasa::on_enable() {
    if (!ditanya_) {
        tanya("");
    }
}

void gerbang_dewasa::tanya(const std::string& url) {
    url_ = url;
    ditanya_ = true;
    soal_baru();
    owner().set_active(true);
}

void gerbang_dewasa::soal_baru() {
    random_source* random = runtime().services().random;
    const std::int32_t before_left = kiri_;
    const std::int32_t before_right = kanan_;
    // A new question each time, so that an answer seen once does not open the gate again.
    for (int tries = 0; tries < 16 && kiri_ == before_left && kanan_ == before_right; ++tries) {
        kiri_ = factor(random);
        kanan_ = factor(random);
    }
    typed_.clear();
    if (soal != nullptr) {
        soal->text = "Berapa " + std::to_string(kiri_) + " \u00D7 " + std::to_string(kanan_) + "?";
    }
    if (ketikan != nullptr) {
        ketikan->text.clear();
    }
}

void gerbang_dewasa::angka(std::int32_t digit) {
    if (!owner().active_in_hierarchy() || !ditanya_ || digit < 0 || digit > 9) {
        return;
    }
    typed_ += static_cast<char>('0' + digit);
    if (ketikan != nullptr) {
        ketikan->text = typed_;
    }
    if (typed_.size() < std::to_string(jawaban()).size()) {
        return;
    }
    const bool right = typed_ == std::to_string(jawaban());
    if (!right && url_.empty()) {
        soal_baru();
        return;
    }
    const std::string url = url_;
    tutup();
    if (!right) {
        return;
    }
    if (!url.empty()) {
        if (device* d = runtime().services().platform_device) {
            d->open_url(url);
        }
    } else if (buka != nullptr) {
        buka->set_active(true);
    }
}

void gerbang_dewasa::tutup() {
    ditanya_ = false;
    url_.clear();
    typed_.clear();
    owner().set_active(false);
}

} // namespace kr
