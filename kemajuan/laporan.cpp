#include "kemajuan/laporan.h"

#include "core/catatan_jawaban.h"
#include "core/rupiah.h"
#include "kemajuan/cetak_laporan.h"
#include "platform/controls/graphic.h"
#include "platform/device/log.h"
#include "platform/progress/answer_csv.h"
#include "platform/progress/answer_log.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_runtime.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <tuple>

namespace kr {

namespace {

constexpr color warna_dikuasai{0.18f, 0.62f, 0.31f, 1.0f};
constexpr color warna_belajar{0.95f, 0.71f, 0.2f, 1.0f};
constexpr color warna_belum{0.75f, 0.75f, 0.75f, 1.0f};
constexpr color gambar_redup{1.0f, 1.0f, 1.0f, 0.35f};
constexpr color gambar_penuh{1.0f, 1.0f, 1.0f, 1.0f};

std::int64_t hari_ini(const scene_runtime& rt) {
    return utc_day(static_cast<std::int64_t>(std::floor(rt.utc_now())));
}

void tulis(label* l, const std::string& teks) {
    if (l != nullptr) {
        l->text = teks;
    }
}

label* label_anak(object* o, std::string_view nama) {
    object* anak = o == nullptr ? nullptr : o->find_child(nama);
    return anak == nullptr ? nullptr : anak->get<label>();
}

} // namespace

void laporan::on_enable() {
    yakin_hapus_ = false;
    tulis(pesan, "");
    muat();
}

std::string laporan::anak_sekarang() const {
    if (daftar_anak.empty()) {
        return std::string(tanpa_nama);
    }
    return daftar_anak[static_cast<std::size_t>(anak) % daftar_anak.size()];
}

void laporan::muat() {
    answer_log* log = runtime().services().answers;
    if (log == nullptr) {
        log_line("laporan", "no answer log: the report stays empty");
        tampilkan(susun_ringkasan(std::string(tanpa_nama), {}, {}, hari_ini(runtime())));
        return;
    }
    daftar_anak = log->players();
    // The child playing now comes first.
    const std::string sekarang = nama_pemain(runtime());
    if (const auto it = std::find(daftar_anak.begin(), daftar_anak.end(), sekarang);
        it != daftar_anak.end()) {
        std::rotate(daftar_anak.begin(), it, it + 1);
    }
    if (anak < 0 || static_cast<std::size_t>(anak) >= daftar_anak.size()) {
        anak = 0;
    }
    const std::string nama = anak_sekarang();
    ringkasan_kemajuan r = susun_ringkasan(nama, log->recent_answers(nama, jawaban_dibaca),
                                           log->day_totals(nama), hari_ini(runtime()));
    std::tie(r.level_awal, r.level_tertinggi) = log->level_span(nama, r.permainan_favorit);
    tampilkan(r);
}

void laporan::anak_berikut() {
    if (!daftar_anak.empty()) {
        anak = (anak + 1) % static_cast<std::int32_t>(daftar_anak.size());
    }
    yakin_hapus_ = false;
    tulis(pesan, "");
    muat();
}

void laporan::anak_sebelumnya() {
    if (!daftar_anak.empty()) {
        const auto n = static_cast<std::int32_t>(daftar_anak.size());
        anak = (anak + n - 1) % n;
    }
    yakin_hapus_ = false;
    tulis(pesan, "");
    muat();
}

void laporan::tampilkan(const ringkasan_kemajuan& r) {
    terakhir_ = r;
    tulis(nama_anak, r.nama);
    tulis(ringkasan, r.jumlah_jawaban == 0 ? std::string("Belum ada jawaban")
                                           : std::to_string(r.jumlah_jawaban) + " jawaban tercatat");
    status.assign(kartu.size(), "");
    for (std::size_t i = 0; i < kartu.size() && i < r.status.size(); ++i) {
        object* k = kartu[i];
        if (k == nullptr) {
            continue;
        }
        const status_pecahan s = r.status[i];
        status[i] = s == status_pecahan::dikuasai         ? "dikuasai"
                    : s == status_pecahan::sedang_belajar ? "sedang_belajar"
                                                          : "belum_dicoba";
        if (auto* bingkai = k->get<image>()) {
            bingkai->tint = s == status_pecahan::dikuasai         ? warna_dikuasai
                            : s == status_pecahan::sedang_belajar ? warna_belajar
                                                                  : warna_belum;
        }
        if (object* gambar = k->find_child("gambar")) {
            if (auto* g = gambar->get<image>()) {
                g->tint = s == status_pecahan::belum_dicoba ? gambar_redup : gambar_penuh;
            }
        }
        tulis(label_anak(k, "status"), teks_status(r, i));
    }
    const std::int64_t puncak =
        std::max<std::int64_t>(1, *std::max_element(r.benar_per_hari.begin(), r.benar_per_hari.end()));
    for (std::size_t i = 0; i < batang.size() && i < r.benar_per_hari.size(); ++i) {
        if (batang[i] != nullptr && batang[i]->rect() != nullptr) {
            const float tinggi =
                tinggi_batang * static_cast<float>(r.benar_per_hari[i]) / static_cast<float>(puncak);
            batang[i]->rect()->size_delta.y = r.benar_per_hari[i] == 0 ? 0.0f : std::max(4.0f, tinggi);
        }
    }
    tulis(grafik_puncak, std::to_string(puncak));
    tulis(grafik_awal, tanggal_pendek(r.hari_terakhir - static_cast<std::int64_t>(hari_grafik) + 1));
    tulis(grafik_akhir, tanggal_pendek(r.hari_terakhir));
    tulis(favorit, r.jumlah_jawaban == 0
                       ? std::string("Belum ada permainan yang dimainkan.")
                       : "Paling sering: " + nama_permainan(r.permainan_favorit) + " (" +
                             std::to_string(r.jawaban_favorit) + " jawaban), level " +
                             std::to_string(r.level_awal) + " sampai " + std::to_string(r.level_tertinggi));
    for (std::size_t i = 0; i < saran.size() && i < r.saran.size(); ++i) {
        tulis(saran[i], r.saran[i]);
    }
}

void laporan::ekspor_csv() {
    answer_log* log = runtime().services().answers;
    if (log == nullptr) {
        tulis(pesan, "Data tidak bisa diekspor.");
        return;
    }
    const std::filesystem::path berkas = log->file().parent_path() / "kemajuan.csv";
    if (write_answer_csv(log->all_answers(), berkas)) {
        tulis(pesan, "Tersimpan: " + berkas.string());
    } else {
        tulis(pesan, "Gagal menyimpan berkas CSV.");
    }
}

void laporan::cetak_pdf() {
    answer_log* log = runtime().services().answers;
    if (log == nullptr) {
        tulis(pesan, "Laporan tidak bisa dicetak.");
        return;
    }
    const std::filesystem::path berkas = log->file().parent_path() / "laporan.pdf";
    tulis(pesan, cetak_laporan(terakhir_, berkas) ? "Tersimpan: " + berkas.string()
                                                  : std::string("Gagal menyimpan berkas PDF."));
}

void laporan::hapus_data() {
    answer_log* log = runtime().services().answers;
    const std::string nama = anak_sekarang();
    if (log == nullptr || daftar_anak.empty()) {
        tulis(pesan, "Tidak ada data untuk dihapus.");
        return;
    }
    if (!yakin_hapus_) {
        yakin_hapus_ = true;
        tulis(pesan, "Tekan sekali lagi untuk menghapus semua data " + nama + ".");
        return;
    }
    yakin_hapus_ = false;
    log->erase_player(nama);
    anak = 0;
    muat();
    tulis(pesan, "Data " + nama + " sudah dihapus.");
}

} // namespace kr
