#include "games/shopping/register.h"

#include "games/shopping/ar_blanja.h"
#include "games/shopping/ar_blanja_lanjut.h"
#include "games/shopping/cetak_uang_mainan.h"
#include "games/shopping/gambar_barang.h"
#include "games/shopping/pengenal_uang.h"
#include "games/shopping/tombol_uang_ar.h"
#include "platform/controls/graphic.h"
#include "platform/controls/label.h"
#include "platform/controls/sound_player.h"
#include "platform/scene/registry.h"

namespace kr {

void register_shopping(registry& types) {
    types.add<tombol_uang_ar>("tombol_uang_ar").field("uang", &tombol_uang_ar::uang);

    auto t = types.add<ar_blanja>("ar_blanja");
    t.field("AR_Camera", &ar_blanja::AR_Camera).field("kunci_jawaban", &ar_blanja::kunci_jawaban);
    daftarkan_alur(t);
    t.field("level_angka", &ar_blanja::level_angka)
        .field("level_uang", &ar_blanja::level_uang)
        .field("level_soal", &ar_blanja::level_soal)
        .field("uang", &ar_blanja::uang)
        .field("uang_terdeteksi", &ar_blanja::uang_terdeteksi)
        .field("soal1", &ar_blanja::soal1)
        .field("soal2", &ar_blanja::soal2)
        .field("soal3", &ar_blanja::soal3)
        .field("tombol_jawab", &ar_blanja::tombol_jawab)
        .field("tampil_jawaban", &ar_blanja::tampil_jawaban)
        .field("tampil_uang", &ar_blanja::tampil_uang)
        .field("seribu", &ar_blanja::seribu)
        .field("duaribu", &ar_blanja::duaribu)
        .field("limaribu", &ar_blanja::limaribu)
        .field("sepuluhribu", &ar_blanja::sepuluhribu)
        .field("duapuluhribu", &ar_blanja::duapuluhribu)
        .field("limapuluhribu", &ar_blanja::limapuluhribu)
        .field("seratusribu", &ar_blanja::seratusribu)
        .field("karakter", &ar_blanja::karakter)
        .field("feedbenar", &ar_blanja::feedbenar)
        .field("feedsalah", &ar_blanja::feedsalah)
        .op("tambah_uang_ui", &ar_blanja::tambah_uang_ui)
        .op("reset_uang", &ar_blanja::reset_uang)
        .op("jawab", &ar_blanja::jawab);

    types.add<ar_blanja_lanjut>("ar_blanja_lanjut")
        .field("blanja", &ar_blanja_lanjut::permainan)
        .op("next_soal", &ar_blanja_lanjut::next_soal);

    types.add<pengenal_uang>("pengenal_uang")
        .field("blanja", &pengenal_uang::blanja)
        .field("tombol", &pengenal_uang::tombol)
        .field("gambar", &pengenal_uang::gambar)
        .field("nilai", &pengenal_uang::nilai)
        .field("keterangan", &pengenal_uang::keterangan)
        .field("suara", &pengenal_uang::suara)
        .field("pesan_kamera", &pengenal_uang::pesan_kamera)
        .op("sodorkan", &pengenal_uang::sodorkan);

    types.add<cetak_uang_mainan>("cetak_uang_mainan")
        .field("pesan", &cetak_uang_mainan::pesan)
        .field("tombol_buka", &cetak_uang_mainan::tombol_buka)
        .field("berkas", &cetak_uang_mainan::berkas)
        .op("buka", &cetak_uang_mainan::buka);

    types.add<gambar_barang>("gambar_barang").field("nama", &gambar_barang::nama);
}

} // namespace kr
