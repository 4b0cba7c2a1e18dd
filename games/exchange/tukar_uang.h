#pragma once

#include "core/alur_permainan.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/sound_player.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kr {

class drag_uang;

// The money-exchange game: each question asks for an amount made of two or three denominations; the
// player drags notes from the piles into one holder per denomination and presses the answer button.
// Counts and the total follow the holders every frame.
class tukar_uang : public alur_permainan {
  public:
    tukar_uang() : alur_permainan(aturan_permainan{}) {}

    // Drop targets, one per denomination.
    object* pos100000 = nullptr;
    object* pos50000 = nullptr;
    object* pos20000 = nullptr;
    object* pos10000 = nullptr;
    object* pos5000 = nullptr;
    object* pos2000 = nullptr;
    object* pos1000 = nullptr;
    object* pos500 = nullptr;
    object* pos200 = nullptr;
    object* pos100 = nullptr;
    object* pos_terpilih = nullptr;
    // One count label per holder, in the order of `parent_uang`.
    std::vector<label*> jml_uang;
    // The holders, each named by its denomination in plain digits.
    std::vector<object*> parent_uang;
    sound_player* benda_balik = nullptr;
    sound_player* benda_ambil = nullptr;
    label* tampil_total_uang = nullptr;
    std::int32_t angka_bawah = 0;
    std::int32_t angka_atas = 0;
    std::int32_t uang_bawah = 0;
    std::int32_t uang_atas = 0;
    std::int32_t jenis_pecahan = 0;
    std::string kunci_jawaban;
    std::vector<std::string> kunci_pecahan;
    button* tombol_jawab = nullptr;
    object* bank_uang = nullptr;
    label* tampil_soal = nullptr;
    // Beside a wrong answer's message (which takes the question's place): the amount and denominations asked.
    label* pengingat_soal = nullptr;
    // Pictures per questioner: the character, and its right and wrong feedback.
    std::vector<std::string> karakter;
    std::vector<std::string> feedbenar;
    std::vector<std::string> feedsalah;
    std::int32_t total_uang = 0;
    std::string parent_uang_terpilih;

    void start() override { set_soal(); }
    void update() override { set_jml_uang(jml_uang, parent_uang); }

    void set_soal() override;
    void soal_susah();
    void jawab();
    std::int32_t cek_bank_uang() const;
    void set_jml_uang(const std::vector<label*>& labels, const std::vector<object*>& holders);
    void reset_jml_uang(const std::vector<object*>& holders);
    void duplicate_ondown(object* template_uang);
    void duplicate_onup(object* titik_kembali);

    // The note taken last from a pile, or null once it has been destroyed.
    object* uang_baru() const;

  private:
    std::string pengingat_;
    handle<drag_uang> uang_baru_;
};

// The next-question control of the exchange game.
using tukar_uang_lanjut = lanjut_soal<tukar_uang>;

} // namespace kr
