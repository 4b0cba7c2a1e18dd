#include "scores/register.h"

#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/scene/registry.h"
#include "scores/get_highscore.h"
#include "scores/simpan_skor.h"

namespace kr {

void register_scores(registry& types) {
    types.add<simpan_skor>("simpan_skor")
        .field("nama_game", &simpan_skor::nama_game)
        .field("input_nama", &simpan_skor::input_nama)
        .field("parent_history", &simpan_skor::parent_history)
        .field("notifikasi_berhasil", &simpan_skor::notifikasi_berhasil)
        .field("notifikasi", &simpan_skor::notifikasi)
        .field("skor_akhir", &simpan_skor::skor_akhir)
        .field("progress", &simpan_skor::progress)
        .field("tombol_simpan_skor", &simpan_skor::tombol_simpan_skor)
        .op("set_history", &simpan_skor::set_history)
        .op("select_name", &simpan_skor::select_name)
        .op("save_score", &simpan_skor::save_score);

    types.add<get_highscore>("get_highscore")
        .field("data_highscore", &get_highscore::data_highscore)
        .field("content", &get_highscore::content)
        .field("high_template", &get_highscore::high_template)
        .field("template", &get_highscore::templat)
        .field("tombol_refresh", &get_highscore::tombol_refresh)
        .field("progress", &get_highscore::progress)
        .field("tombol_main", &get_highscore::tombol_main)
        .field("notifikasi", &get_highscore::notifikasi)
        .field("users", &get_highscore::users)
        .field("scores", &get_highscore::scores)
        .op("clear", &get_highscore::clear)
        .op("Processjson", &get_highscore::Processjson);
}

} // namespace kr
