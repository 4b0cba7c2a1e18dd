#pragma once

#include "core/alur_permainan.h"
#include "games/quiz/soal_mudah.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kr {

class button;
class label;
class random_source;

// The money quiz: five easy questions from the question file, then word problems whose numbers grow with
// the question count, each with four options, a countdown, the score and four lives.
class kuis : public alur_permainan {
  public:
    kuis();

    std::string data_soal;
    std::string kunci_jawaban;
    std::int32_t level_angka = 1;
    std::int32_t level_uang = 1;
    std::int32_t skor_inc = 0;
    std::vector<std::string> soal_terjawab;
    bool level_tinggi = false;

    label* soal = nullptr;
    button* A = nullptr;
    button* B = nullptr;
    button* C = nullptr;
    button* D = nullptr;

    void start() override;

    void get_data_soal();
    void set_soal() override;
    void set_soal_mudah();
    void set_soal_susah(std::int32_t batas_uang_bawah, std::int32_t batas_uang_atas,
                        std::int32_t batas_jumlah_bawah, std::int32_t batas_jumlah_atas);
    void soal_susah_tipe1(const std::string& nama, float batas_uang_bawah, float batas_uang_atas,
                          float batas_jumlah_bawah, float batas_jumlah_atas);
    void soal_susah_tipe2(const std::string& nama);
    // The answer check, bound to each option button with that button's own option label.
    void jawab(label* pilihan);

  protected:
    std::int32_t nilai_jawaban() const override { return skor_inc; }

  private:
    std::array<button*, 4> tombol() const { return {A, B, C, D}; }
    void tampilkan(const std::string& pertanyaan, const std::array<std::string, 4>& pilihan,
                   const std::string& kunci);
    random_source* sumber_acak() const;

    berkas_soal berkas_;
};

} // namespace kr
