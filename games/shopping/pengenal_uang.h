#pragma once

#include "platform/recognizer/banknote_recognizer.h"
#include "platform/scene/component.h"

#include <string>
#include <vector>

namespace kr {

class ar_blanja;
class image;
class label;
class sound_player;
class tombol_uang_ar;

// Wires the banknote recogniser to the shopping game. Every banknote it reports is written to the
// game's `uang_terdeteksi` and paid with `tambah_uang_ui`(1), and the camera view shows it. The tray's
// banknote buttons (`sodorkan`) and the keys 1 to 7 present their banknotes through the recogniser, as
// a camera would. While it is enabled the camera watches, knowing the banknotes by the play money's
// pictures.
class pengenal_uang : public component {
  public:
    pengenal_uang() = default;
    ~pengenal_uang() override;

    ar_blanja* blanja = nullptr;
    // The tray's buttons; key 1 presents the first.
    std::vector<tombol_uang_ar*> tombol;
    // The camera view: the picture of the banknote last presented, its value on the picture (amount
    // text), and a line under the view.
    image* gambar = nullptr;
    label* nilai = nullptr;
    label* keterangan = nullptr;
    sound_player* suara = nullptr;
    // Over the camera view: "Kamera tidak ditemukan" while no camera watches and no banknote is shown.
    label* pesan_kamera = nullptr;

    void on_enable() override;
    void on_disable() override;
    void update() override;

    // Presents the banknote of a tray button; bound to the button.
    void sodorkan(tombol_uang_ar* uang);

  private:
    void terima(const std::string& nilai_teks);
    void berhenti_mendengar();
    void nyalakan_kamera();

    // The recogniser listened to, kept so that a component destroyed with its scene can still stop.
    banknote_recognizer* pengenal_ = nullptr;
    banknote_recognizer::listener_id pendengar_ = 0;
};

} // namespace kr
