#include "ui/bacakan.h"

#include "core/bacaan.h"
#include "core/kunci_setelan.h"
#include "platform/scene/scene_runtime.h"
#include "platform/settings/settings_store.h"
#include "platform/speech/speech.h"

#include <cmath>
#include <numbers>

namespace kr {

namespace {

speech* suara(const component& c) {
    return c.runtime().services().voice;
}

// A part after another is a sentence of its own, unless the one before already ends with a mark.
void sambung(std::string& ke, const std::string& bagian) {
    if (bagian.empty()) {
        return;
    }
    if (!ke.empty()) {
        const char akhir = ke.back();
        if (akhir != '.' && akhir != '?' && akhir != '!' && akhir != ',') {
            ke += '.';
        }
        ke += ' ';
    }
    ke += bagian;
}

} // namespace

void bacakan::start() {
    if (suara(*this) == nullptr) {
        owner().set_active(false);
    }
}

void bacakan::on_enable() {
    const settings_store* setelan = runtime().services().settings;
    otomatis_nyala_ =
        otomatis && setelan != nullptr && setelan->read_int(kunci_setelan::bacakan_otomatis) == 1;
    isi_otomatis_.clear();
    if (tanda_bicara != nullptr) {
        tanda_bicara->set_active(false);
    }
}

void bacakan::on_disable() {
    if (sedang_bicara()) {
        berhenti();
    }
    diucapkan_.clear();
}

void bacakan::update() {
    const bool ditunggu = tunggu != nullptr && tunggu->active_in_hierarchy();
    if (otomatis_nyala_ && !ditunggu && suara(*this) != nullptr) {
        std::string sekarang = isi();
        if (sekarang != isi_otomatis_) {
            isi_otomatis_ = std::move(sekarang);
            baca();
        }
    }
    if (tanda_bicara == nullptr) {
        return;
    }
    const bool bicara = sedang_bicara();
    tanda_bicara->set_active(bicara);
    if (bicara) {
        const double denyut = std::abs(std::sin(runtime().time() * 1.5 * std::numbers::pi));
        const auto s = static_cast<float>(1.0 + 0.15 * denyut);
        tanda_bicara->set_local_scale({s, s, 1.0f});
    }
}

void bacakan::baca() {
    speech* v = suara(*this);
    if (v == nullptr) {
        return;
    }
    const std::string kata = bacaan(isi());
    if (kata.empty()) {
        return;
    }
    const settings_store* setelan = runtime().services().settings;
    v->say(kata, setelan != nullptr ? setelan->read_float(kunci_setelan::voicevolume) : 1.0f);
    diucapkan_ = kata;
}

void bacakan::berhenti() {
    if (speech* v = suara(*this); v != nullptr) {
        v->stop();
    }
}

std::string bacakan::isi() const {
    std::string hasil = teks;
    for (std::size_t i = 0; i < sumber.size(); ++i) {
        const label* l = sumber[i];
        // A label with nothing to say (empty, or a placeholder like "???") is left out with its letter.
        if (l == nullptr || !l->owner().active_in_hierarchy() || bacaan(l->text).empty()) {
            continue;
        }
        sambung(hasil, i < awalan.size() && !awalan[i].empty() ? awalan[i] + ". " + l->text : l->text);
    }
    return hasil;
}

bool bacakan::sedang_bicara() const {
    const speech* v = suara(*this);
    return v != nullptr && !diucapkan_.empty() && v->speaking() && v->last_words() == diucapkan_;
}

} // namespace kr
