#include "kemajuan/register.h"

#include "kemajuan/laporan.h"
#include "platform/controls/label.h"
#include "platform/scene/registry.h"

namespace kr {

void register_kemajuan(registry& types) {
    types.add<laporan>("laporan")
        .field("nama_anak", &laporan::nama_anak)
        .field("ringkasan", &laporan::ringkasan)
        .field("kartu", &laporan::kartu)
        .field("batang", &laporan::batang)
        .field("tinggi_batang", &laporan::tinggi_batang)
        .field("grafik_puncak", &laporan::grafik_puncak)
        .field("grafik_awal", &laporan::grafik_awal)
        .field("grafik_akhir", &laporan::grafik_akhir)
        .field("favorit", &laporan::favorit)
        .field("saran", &laporan::saran)
        .field("pesan", &laporan::pesan)
        .field("daftar_anak", &laporan::daftar_anak)
        .field("anak", &laporan::anak)
        .field("status", &laporan::status)
        .op("muat", &laporan::muat)
        .op("anak_berikut", &laporan::anak_berikut)
        .op("anak_sebelumnya", &laporan::anak_sebelumnya)
        .op("ekspor_csv", &laporan::ekspor_csv)
        .op("cetak_pdf", &laporan::cetak_pdf)
        .op("hapus_data", &laporan::hapus_data);
}

} // namespace kr
