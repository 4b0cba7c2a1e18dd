#include "games/quiz/kuis.h"

#include "core/rupiah.h"
#include "games/quiz/soal_susah.h"
#include "platform/controls/animation_player.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/device/log.h"
#include "platform/device/resources.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_runtime.h"

#include <algorithm>

namespace kr {

namespace {

constexpr const char* modul = "kuis";

// The label that shows a button's option: the button's first child carries it.
label* label_pilihan(const button* b) {
    if (b == nullptr) {
        return nullptr;
    }
    const object* anak = b->owner().child(0);
    return anak == nullptr ? nullptr : anak->get<label>();
}

} // namespace

kuis::kuis() : alur_permainan(aturan_permainan{.bintang_saat_skor = true, .sembunyikan_kamera = false}) {
    soal_ini.permainan = "kuis";
}

void kuis::start() {
    get_data_soal();
    set_soal();
}

void kuis::get_data_soal() {
    const resources* assets = runtime().services().assets;
    const std::optional<std::string> teks = assets == nullptr ? std::nullopt : assets->read_text("soal");
    if (teks) {
        data_soal = buang_baris_baru(*teks);
    } else {
        data_soal.clear();
        log_line(modul, "cannot read the question file soal.txt; the easy questions become word problems");
    }
    berkas_ = baca_berkas_soal(data_soal);
    // A missing file has already been told; its one empty record needs no second line.
    if (teks) {
        for (const soal_rusak& r : berkas_.rusak) {
            log_line(modul, "soal.txt record " + std::to_string(r.nomor) + " is skipped: " + r.alasan);
        }
    }
}

void kuis::set_soal() {
    if (gameover_kondisi) {
        return;
    }
    for (button* b : tombol()) {
        if (b != nullptr) {
            b->interactable = true;
        }
    }
    terjawab += 1;
    const std::int32_t n = terjawab;
    if (auto* animasi = owner().get<animation_player>()) {
        animasi->play_again();
    }
    if (n >= 15) {
        level_tinggi = true;
        level_angka = 1;
        level_uang = 1;
    } else if (n <= 5) {
        skor_inc = 5;
        mulai_soal(31, 0);
        set_soal_mudah();
        return;
    }
    skor_inc = 15;
    if (n % 2 == 0) {
        level_uang += 1;
        if (n % 4 == 0) {
            level_angka += 1;
        }
    }
    mulai_soal(1, 1);
    set_soal_susah(level_uang * 1000, level_uang * 1000 + 4000, level_angka, level_angka + 3);
}

void kuis::set_soal_mudah() {
    if (berkas_.soal.empty()) {
        // Nothing in the file can be asked: a word problem of the first level keeps the game going.
        set_soal_susah(level_uang * 1000, level_uang * 1000 + 4000, level_angka, level_angka + 3);
        return;
    }
    random_source* acak = sumber_acak();
    if (acak == nullptr) {
        return;
    }
    const soal_mudah& s = berkas_.soal[pilih_soal_mudah(*acak, berkas_, soal_terjawab)];
    if (std::find(soal_terjawab.begin(), soal_terjawab.end(), s.kunci_ulang) == soal_terjawab.end()) {
        soal_terjawab.push_back(s.kunci_ulang);
    }
    soal_ini.jenis = "mudah:" + s.kunci_ulang;
    tampilkan(s.pertanyaan, s.pilihan, s.kunci);
}

void kuis::set_soal_susah(std::int32_t batas_uang_bawah, std::int32_t batas_uang_atas,
                          std::int32_t batas_jumlah_bawah, std::int32_t batas_jumlah_atas) {
    random_source* acak = sumber_acak();
    if (acak == nullptr) {
        return;
    }
    const bool tukar = static_cast<std::int32_t>(acak_real(*acak, 0.0f, 1.4f)) == 1;
    const std::string nama(daftar_nama[static_cast<std::size_t>(
        acak_indeks(*acak, static_cast<std::int32_t>(daftar_nama.size())))]);
    if (tukar) {
        soal_susah_tipe2(nama);
    } else {
        soal_susah_tipe1(nama, static_cast<float>(batas_uang_bawah), static_cast<float>(batas_uang_atas),
                         static_cast<float>(batas_jumlah_bawah), static_cast<float>(batas_jumlah_atas));
    }
}

void kuis::soal_susah_tipe1(const std::string& nama, float batas_uang_bawah, float batas_uang_atas,
                            float batas_jumlah_bawah, float batas_jumlah_atas) {
    if (random_source* acak = sumber_acak()) {
        const soal_pilihan s = soal_belanja(
            *acak, nama, {batas_uang_bawah, batas_uang_atas, batas_jumlah_bawah, batas_jumlah_atas},
            level_tinggi);
        soal_ini.jenis = "cerita:belanja:" + std::to_string(level_uang);
        tampilkan(s.pertanyaan, s.pilihan, s.kunci);
    }
}

void kuis::soal_susah_tipe2(const std::string& nama) {
    if (random_source* acak = sumber_acak()) {
        const soal_pilihan s = soal_tukar(*acak, nama, level_uang);
        soal_ini.jenis = "cerita:tukar:" + std::to_string(level_uang);
        tampilkan(s.pertanyaan, s.pilihan, s.kunci);
    }
}

void kuis::jawab(label* pilihan) {
    if (!tutup_soal()) {
        return;
    }
    for (button* b : tombol()) {
        if (b != nullptr) {
            b->interactable = false;
        }
    }
    const bool benar = pilihan != nullptr && pilihan->text == kunci_jawaban;
    if (!benar && pilihan != nullptr) {
        soal_ini.jawaban_salah = pilihan->text;
        for (const std::int32_t p : pecahan_dalam_teks(pilihan->text)) {
            if (std::find(soal_ini.pecahan.begin(), soal_ini.pecahan.end(), p) == soal_ini.pecahan.end()) {
                soal_ini.pecahan_salah.push_back(p);
            }
        }
    }
    hasil_dinilai(benar);
}

void kuis::tampilkan(const std::string& pertanyaan, const std::array<std::string, 4>& pilihan,
                     const std::string& kunci) {
    if (soal != nullptr) {
        soal->text = pertanyaan;
    }
    const std::array<button*, 4> semua = tombol();
    for (std::size_t i = 0; i < semua.size(); ++i) {
        if (label* l = label_pilihan(semua[i])) {
            l->text = pilihan[i];
        }
    }
    kunci_jawaban = kunci;
    soal_ini.pecahan = pecahan_dalam_teks(pertanyaan + " " + kunci);
    soal_ini.level = level_uang;
}

random_source* kuis::sumber_acak() const {
    random_source* acak = runtime().services().random;
    if (acak == nullptr) {
        log_line(modul, "the scene runs without a random source; no question can be drawn");
    }
    return acak;
}

} // namespace kr
