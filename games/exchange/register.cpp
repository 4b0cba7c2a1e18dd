#include "games/exchange/register.h"

#include "games/exchange/destroy_uang.h"
#include "games/exchange/drag_uang.h"
#include "games/exchange/tukar_uang.h"
#include "platform/scene/registry.h"

namespace kr {

void register_exchange(registry& types) {
    auto game = types.add<tukar_uang>("tukar_uang");
    game.field("pos100000", &tukar_uang::pos100000)
        .field("pos50000", &tukar_uang::pos50000)
        .field("pos20000", &tukar_uang::pos20000)
        .field("pos10000", &tukar_uang::pos10000)
        .field("pos5000", &tukar_uang::pos5000)
        .field("pos2000", &tukar_uang::pos2000)
        .field("pos1000", &tukar_uang::pos1000)
        .field("pos500", &tukar_uang::pos500)
        .field("pos200", &tukar_uang::pos200)
        .field("pos100", &tukar_uang::pos100)
        .field("pos_terpilih", &tukar_uang::pos_terpilih)
        .field("jml_uang", &tukar_uang::jml_uang)
        .field("parent_uang", &tukar_uang::parent_uang)
        .field("suara_bintang", &tukar_uang::suara_bintang)
        .field("benda_balik", &tukar_uang::benda_balik)
        .field("benda_ambil", &tukar_uang::benda_ambil)
        .field("tampil_total_uang", &tukar_uang::tampil_total_uang)
        .field("angka_bawah", &tukar_uang::angka_bawah)
        .field("angka_atas", &tukar_uang::angka_atas)
        .field("uang_bawah", &tukar_uang::uang_bawah)
        .field("uang_atas", &tukar_uang::uang_atas)
        .field("jenis_pecahan", &tukar_uang::jenis_pecahan)
        .field("kunci_jawaban", &tukar_uang::kunci_jawaban)
        .field("kunci_pecahan", &tukar_uang::kunci_pecahan)
        .field("tombol_jawab", &tukar_uang::tombol_jawab)
        .field("bank_uang", &tukar_uang::bank_uang)
        .field("tampil_soal", &tukar_uang::tampil_soal)
        .field("pengingat_soal", &tukar_uang::pengingat_soal)
        .field("karakter", &tukar_uang::karakter)
        .field("feedbenar", &tukar_uang::feedbenar)
        .field("feedsalah", &tukar_uang::feedsalah)
        .field("total_uang", &tukar_uang::total_uang)
        .field("parent_uang_terpilih", &tukar_uang::parent_uang_terpilih)
        .op("jawab", &tukar_uang::jawab)
        .op("duplicate_ondown", &tukar_uang::duplicate_ondown)
        .op("duplicate_onup", &tukar_uang::duplicate_onup);
    daftarkan_alur(game);

    types.add<tukar_uang_lanjut>("tukar_uang_lanjut", "games/exchange/tukar_uang.h")
        .field("tukar", &tukar_uang_lanjut::permainan)
        .op("next_soal", &tukar_uang_lanjut::next_soal);

    types.add<drag_uang>("drag_uang")
        .field("pos_back", &drag_uang::pos_back)
        .field("pos", &drag_uang::pos)
        .field("x", &drag_uang::x)
        .field("y", &drag_uang::y)
        .field("scalex", &drag_uang::scalex)
        .field("scaley", &drag_uang::scaley)
        .field("drag", &drag_uang::drag)
        .field("overlap", &drag_uang::overlap);

    types.add<destroy_uang>("destroy_uang")
        .op("destroy", &destroy_uang::destroy)
        .op("play_adudio", &destroy_uang::play_adudio);
}

} // namespace kr
