#include "games/shopping/pengenal_uang.h"

#include "core/alur_permainan.h"
#include "core/rupiah.h"
#include "games/shopping/ar_blanja.h"
#include "games/shopping/tombol_uang_ar.h"
#include "games/shopping/uang_mainan.h"
#include "platform/camera/camera_service.h"
#include "platform/controls/graphic.h"
#include "platform/controls/label.h"
#include "platform/device/log.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_runtime.h"

#include <charconv>
#include <cstdint>

namespace kr {

namespace {
constexpr const char* modul = "pengenal_uang";
} // namespace

pengenal_uang::~pengenal_uang() {
    berhenti_mendengar();
}

void pengenal_uang::on_enable() {
    nyalakan_kamera();
    banknote_recognizer* pengenal = runtime().services().recognizer;
    if (pengenal == nullptr) {
        log_line(modul, "the scene runs without a banknote recogniser; no banknote can be paid");
        return;
    }
    if (pengenal_ == nullptr) {
        pengenal_ = pengenal;
        pendengar_ = pengenal->listen([this](const std::string& nilai_teks) { terima(nilai_teks); });
    }
}

void pengenal_uang::on_disable() {
    berhenti_mendengar();
    if (camera_service* kamera = runtime().services().camera) {
        kamera->stop();
    }
}

void pengenal_uang::nyalakan_kamera() {
    camera_service* kamera = runtime().services().camera;
    const resources* aset = runtime().services().assets;
    if (kamera == nullptr || aset == nullptr || kamera->state() == camera_state::off) {
        return;
    }
    kamera->start([aset] { return referensi_uang_mainan(*aset); });
}

void pengenal_uang::berhenti_mendengar() {
    if (pengenal_ != nullptr) {
        pengenal_->stop_listening(pendengar_);
    }
    pengenal_ = nullptr;
    pendengar_ = 0;
}

void pengenal_uang::update() {
    if (pesan_kamera != nullptr) {
        const camera_service* kamera = runtime().services().camera;
        const bool tidak_ada = kamera == nullptr || kamera->state() == camera_state::off ||
                               kamera->state() == camera_state::not_found;
        // A banknote from the tray fills the view: the message would show half hidden behind it.
        const bool uang_tampil = gambar != nullptr && gambar->owner().active_self();
        pesan_kamera->owner().set_active(tidak_ada && !uang_tampil);
    }
    for (std::size_t i = 0; i < tombol.size() && i < 7; ++i) {
        const auto k = static_cast<key>(static_cast<std::size_t>(key::digit_1) + i);
        if (runtime().key_down(k)) {
            sodorkan(tombol[i]);
        }
    }
}

void pengenal_uang::sodorkan(tombol_uang_ar* uang) {
    if (uang == nullptr) {
        return;
    }
    if (banknote_recognizer* pengenal = runtime().services().recognizer) {
        pengenal->present(std::to_string(uang->uang));
    }
}

void pengenal_uang::terima(const std::string& nilai_teks) {
    std::int32_t nilai_uang = 0;
    std::from_chars(nilai_teks.data(), nilai_teks.data() + nilai_teks.size(), nilai_uang);
    // The view shows the tray's picture of that banknote; a value the tray has no button for is named
    // only in the line under the view.
    const tombol_uang_ar* di_baki = nullptr;
    for (const tombol_uang_ar* t : tombol) {
        if (t != nullptr && t->uang == nilai_uang) {
            di_baki = t;
        }
    }
    if (gambar != nullptr) {
        const image* gambar_baki = di_baki == nullptr ? nullptr : di_baki->owner().get<image>();
        if (gambar_baki != nullptr) {
            gambar->sprite = gambar_baki->sprite;
        }
        // While the camera watches, its live picture shows the banknote outlined instead.
        const camera_service* kamera = runtime().services().camera;
        const bool menonton = kamera != nullptr && kamera->state() == camera_state::watching;
        gambar->owner().set_active(gambar_baki != nullptr && !menonton);
    }
    if (nilai != nullptr) {
        nilai->text = teks_nominal(nilai_uang);
    }
    if (keterangan != nullptr) {
        keterangan->text = teks_rupiah(nilai_uang);
    }
    if (blanja == nullptr || !blanja->owner().active_in_hierarchy()) {
        log_line(modul, "banknote " + nilai_teks + " was presented while the shopping game is not playing");
        return;
    }
    bunyikan(suara);
    blanja->uang_terdeteksi = nilai_teks;
    blanja->tambah_uang_ui(1);
}

} // namespace kr
