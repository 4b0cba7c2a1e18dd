#include "games/quiz/register.h"

#include "games/quiz/kuis.h"
#include "games/quiz/kuis_lanjut.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/scene/registry.h"

namespace kr {

void register_quiz(registry& types) {
    auto t = types.add<kuis>("kuis");
    daftarkan_alur(t);
    t.field("data_soal", &kuis::data_soal)
        .field("kunci_jawaban", &kuis::kunci_jawaban)
        .field("level_angka", &kuis::level_angka)
        .field("level_uang", &kuis::level_uang)
        .field("skor_inc", &kuis::skor_inc)
        .field("soal_terjawab", &kuis::soal_terjawab)
        .field("level_tinggi", &kuis::level_tinggi)
        .field("soal", &kuis::soal)
        .field("A", &kuis::A)
        .field("B", &kuis::B)
        .field("C", &kuis::C)
        .field("D", &kuis::D)
        .field("suara_bintang", &kuis::suara_bintang)
        .op("get_data_soal", &kuis::get_data_soal)
        .op("set_soal_mudah", &kuis::set_soal_mudah)
        .op("soal_susah_tipe2", &kuis::soal_susah_tipe2)
        .op("jawab", &kuis::jawab);

    types.add<kuis_lanjut>("kuis_lanjut")
        .field("kuis", &kuis_lanjut::permainan)
        .op("next_soal", &kuis_lanjut::next_soal);
}

} // namespace kr
