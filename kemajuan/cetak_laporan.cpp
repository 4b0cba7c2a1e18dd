#include "kemajuan/cetak_laporan.h"

#include "core/rupiah.h"
#include "platform/progress/pdf_page.h"

#include <algorithm>
#include <string>

namespace kr {

namespace {

constexpr pdf_colour tinta{0.23, 0.18, 0.25};
constexpr pdf_colour abu{0.4, 0.4, 0.4};
constexpr pdf_colour putih{1.0, 0.99, 0.96};
constexpr pdf_colour latar_grafik{0.92, 0.95, 0.98};
constexpr pdf_colour hijau{0.18, 0.62, 0.31};
constexpr pdf_colour kuning{0.95, 0.71, 0.2};
constexpr pdf_colour kelabu{0.75, 0.75, 0.75};

constexpr double kiri = 40.0;
constexpr double lebar = pdf_page::width - 2 * kiri;

pdf_colour warna(status_pecahan s) {
    return s == status_pecahan::dikuasai ? hijau : s == status_pecahan::sedang_belajar ? kuning : kelabu;
}

void kartu(pdf_page& p, const ringkasan_kemajuan& r) {
    constexpr double jarak = 4.0;
    constexpr double w = (lebar - 4 * jarak) / 5;
    constexpr double h = 58.0;
    for (std::size_t i = 0; i < pecahan_uang.size(); ++i) {
        const double x = kiri + static_cast<double>(i % 5) * (w + jarak);
        const double y = 140.0 + static_cast<double>(i / 5) * (h + jarak);
        p.fill_rect(x, y, w, h, warna(r.status[i]));
        p.fill_rect(x + 3, y + 3, w - 6, h - 6, putih);
        p.text_centred(x + w / 2, y + 24, 13, true, "Rp" + teks_nominal(pecahan_uang[i]), tinta);
        p.text_centred(x + w / 2, y + 44, 11, false, teks_status(r, i), tinta);
    }
    p.text(
        kiri, 280, 9.5, false,
        "Dikuasai: sedikitnya 90 % benar dari 10 jawaban terakhir. Belajar: sudah dicoba, belum sampai 90 %.",
        abu);
}

void grafik(pdf_page& p, const ringkasan_kemajuan& r) {
    constexpr double atas = 330.0;
    constexpr double tinggi = 130.0;
    p.text(kiri, 318, 13, true, "Jawaban benar per hari, 30 hari terakhir", tinta);
    p.fill_rect(kiri, atas, lebar, tinggi, latar_grafik);
    const std::int64_t puncak =
        std::max<std::int64_t>(1, *std::max_element(r.benar_per_hari.begin(), r.benar_per_hari.end()));
    const double langkah = lebar / static_cast<double>(hari_grafik);
    for (std::size_t i = 0; i < hari_grafik; ++i) {
        const double h =
            (tinggi - 14) * static_cast<double>(r.benar_per_hari[i]) / static_cast<double>(puncak);
        p.fill_rect(kiri + static_cast<double>(i) * langkah + 2, atas + tinggi - h, langkah - 4, h, hijau);
    }
    p.text(kiri + 3, atas + 11, 9, false, std::to_string(puncak), abu);
    p.text(kiri, atas + tinggi + 13, 9, false,
           tanggal_pendek(r.hari_terakhir - static_cast<std::int64_t>(hari_grafik) + 1), abu);
    p.text_centred(kiri + lebar - 20, atas + tinggi + 13, 9, false, tanggal_pendek(r.hari_terakhir), abu);
}

} // namespace

bool cetak_laporan(const ringkasan_kemajuan& r, const std::filesystem::path& berkas) {
    pdf_page p(berkas);
    p.text_centred(pdf_page::width / 2, 64, 24, true, "Laporan Kemajuan", tinta);
    p.text_centred(pdf_page::width / 2, 94, 18, true, r.nama, {0.12, 0.31, 0.55});
    p.text_centred(pdf_page::width / 2, 114, 11, false,
                   std::to_string(r.jumlah_jawaban) + " jawaban tercatat, sampai " +
                       tanggal_pendek(r.hari_terakhir),
                   abu);
    kartu(p, r);
    grafik(p, r);
    p.text(kiri, 510, 12, true,
           r.jumlah_jawaban == 0
               ? std::string("Belum ada permainan yang dimainkan.")
               : "Paling sering: " + nama_permainan(r.permainan_favorit) + " (" +
                     std::to_string(r.jawaban_favorit) + " jawaban), level " + std::to_string(r.level_awal) +
                     " sampai " + std::to_string(r.level_tertinggi),
           tinta);
    p.text(kiri, 540, 12, true, "Yang perlu dilatih:", tinta);
    for (std::size_t i = 0; i < r.saran.size(); ++i) {
        p.text(kiri + 10, 560 + 18 * static_cast<double>(i), 11.5, false, "• " + r.saran[i], tinta);
    }
    return p.finish();
}

} // namespace kr
