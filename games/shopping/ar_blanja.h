#pragma once

#include "core/alur_permainan.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kr {

class button;
class label;
class random_source;

// The shopping game: each question shows a bill of one to three goods, the player pays it with the
// banknotes the recogniser reports, and the answer button checks the amount paid against the total.
class ar_blanja : public alur_permainan {
  public:
    ar_blanja();

    std::string kunci_jawaban;
    std::int32_t level_angka = 1;
    std::int32_t level_uang = 1;
    std::int32_t level_soal = 1;
    std::int32_t uang = 0;
    // The banknote last reported, as plain decimal text; written by the recogniser before tambah_uang_ui.
    std::string uang_terdeteksi;

    // The bill rows: goods name, price, quantity.
    std::vector<label*> soal1;
    std::vector<label*> soal2;
    std::vector<label*> soal3;
    object* tombol_jawab = nullptr;
    label* tampil_jawaban = nullptr;
    label* tampil_uang = nullptr;
    // Picture templates of the banknotes 1000 to 100000, cloned under "Canvas" when one is paid.
    object* seribu = nullptr;
    object* duaribu = nullptr;
    object* limaribu = nullptr;
    object* sepuluhribu = nullptr;
    object* duapuluhribu = nullptr;
    object* limapuluhribu = nullptr;
    object* seratusribu = nullptr;
    // Pictures per shopper (entry 0 or 1): the shopper, and the right and wrong feedback.
    std::vector<std::string> karakter;
    std::vector<std::string> feedbenar;
    std::vector<std::string> feedsalah;

    void start() override;

    void set_soal() override;
    void soal_susah(float batas_uang_bawah, float batas_uang_atas, float batas_jumlah_bawah,
                    float batas_jumlah_atas);
    // One banknote reported (a = 1), or a times the banknote in uang_terdeteksi at once.
    void tambah_uang_ui(std::int32_t a);
    void reset_uang();
    void jawab(label* jawaban);

    routine tambahuang(float delay);
    routine tampiljawaban();

  private:
    // The pending reveal of the bill just judged; the next bill stops it, so its own total stays hidden.
    routine_handle pengungkap_;
    // The bill's total, and each kind of banknote paid toward it so far.
    std::int32_t total_nota_ = 0;
    std::vector<std::int32_t> dibayar_;

    button* tombol() const;
    // The seven picture templates by the plain decimal text of their banknote.
    std::array<std::pair<const char*, object*>, 7> gambar_semua() const;
    object* gambar_uang(const std::string& nilai) const;
    object* kanvas() const;
    // Whether a child of the canvas is a picture of a paid banknote.
    bool gambar_terbayar(const object& anak) const;
    // Clones a banknote's picture onto the pile of this payment, beside the ones already there.
    void taruh_di_tumpukan(const object& templat);
    void bersihkan_tumpukan();
};

} // namespace kr
