#include "games/shopping/uang_mainan.h"

#include "core/rupiah.h"
#include "platform/progress/pdf_page.h"
#include "platform/progress/raster_picture.h"

#include <algorithm>
#include <string>

namespace kr {

namespace {
constexpr pdf_colour tinta{0.13, 0.10, 0.15};
constexpr pdf_colour garis_potong{0.45, 0.45, 0.45};
constexpr double mm = 72.0 / 25.4;
constexpr double lebar_uang = 90.0 * mm;
constexpr double tinggi_uang = lebar_uang / 2.0;
constexpr double jarak = 6.0 * mm;
constexpr double kiri = (pdf_page::width - 2.0 * lebar_uang - jarak) / 2.0;
constexpr double atas = 28.0 * mm;
constexpr int baris_per_halaman = 5;
constexpr int salinan = 4;
} // namespace

void gambar_uang_mainan(drawing& d, const resources& aset, std::int32_t nilai, double x, double y,
                        double lebar) {
    const double tinggi = lebar / 2.0;
    d.svg(aset.file("images/uang_" + std::to_string(nilai) + ".svg"), x, y, lebar, tinggi);
    // The blank field of the picture, where the game writes the amount on screen as well.
    const double kotak_x = x + 0.095 * lebar;
    const double kotak_lebar = 0.39 * lebar;
    const double tengah_x = kotak_x + kotak_lebar / 2.0;
    const std::string angka = teks_nominal(nilai);
    const double ukuran =
        std::min(0.22 * lebar, 0.2 * lebar * 0.22 * lebar / d.text_width(0.2 * lebar, true, angka));
    d.text_centred(tengah_x, y + 0.42 * tinggi, 0.07 * lebar, true, "Rp", tinta);
    d.text_centred(tengah_x, y + 0.42 * tinggi + 0.95 * ukuran, ukuran, true, angka, tinta);
}

bool cetak_uang(const resources& aset, const std::filesystem::path& berkas) {
    pdf_page p(berkas);
    const int baris = static_cast<int>(uang_mainan.size()) * salinan / 2;
    for (int b = 0; b < baris; ++b) {
        const int di_halaman = b % baris_per_halaman;
        if (b > 0 && di_halaman == 0) {
            p.next_page();
        }
        if (di_halaman == 0) {
            p.text_centred(pdf_page::width / 2, 14.0 * mm, 16, true, "Uang Mainan Kenal Rupiah", tinta);
            p.text_centred(pdf_page::width / 2, 20.0 * mm, 10, false,
                           "Gunting di garis putus-putus, lalu tunjukkan uangnya ke kamera.", tinta);
        }
        const std::int32_t nilai = uang_mainan[static_cast<std::size_t>(b * 2 / salinan)];
        const double y = atas + di_halaman * (tinggi_uang + jarak);
        for (int kolom = 0; kolom < 2; ++kolom) {
            const double x = kiri + kolom * (lebar_uang + jarak);
            p.dashed_rect(x - jarak / 2, y - jarak / 2, lebar_uang + jarak, tinggi_uang + jarak,
                          garis_potong);
            gambar_uang_mainan(p, aset, nilai, x, y, lebar_uang);
        }
    }
    return p.finish();
}

std::vector<camera_reference> referensi_uang_mainan(const resources& aset) {
    constexpr int lebar = 480;
    std::vector<camera_reference> referensi;
    for (const std::int32_t nilai : uang_mainan) {
        raster_picture gambar(lebar, lebar / 2);
        gambar_uang_mainan(gambar, aset, nilai, 0, 0, lebar);
        referensi.push_back(
            {std::to_string(nilai), "uang mainan " + teks_nominal(nilai), lebar, lebar / 2, gambar.bgr()});
    }
    return referensi;
}

} // namespace kr
