#include "games/quiz/soal_susah.h"

#include "core/rupiah.h"

#include <cmath>

namespace kr {

namespace {

std::int32_t harga_acak(random_source& acak, const batas_belanja& batas) {
    return 1000 * static_cast<std::int32_t>(
                      std::floor(acak_real(acak, batas.uang_bawah, batas.uang_atas) / 1000.0f));
}

std::int32_t jumlah_acak(random_source& acak, const batas_belanja& batas) {
    return static_cast<std::int32_t>(acak_real(acak, batas.jumlah_bawah, batas.jumlah_atas));
}

std::string barang_acak(random_source& acak) {
    return std::string(daftar_barang[static_cast<std::size_t>(
        acak_indeks(acak, static_cast<std::int32_t>(daftar_barang.size())))]);
}

// -2, -1, 1 or 2 with one chance in six each, 0 with two.
std::int32_t geseran(random_source& acak) {
    return static_cast<std::int32_t>(acak_real(acak, -3.0f, 3.0f));
}

soal_pilihan lengkapi(random_source& acak, std::string pertanyaan, std::string kunci,
                      const std::array<std::string, 3>& salah) {
    soal_pilihan soal;
    soal.pertanyaan = std::move(pertanyaan);
    soal.pilihan = tempatkan_pilihan(acak, kunci, salah);
    soal.kunci = std::move(kunci);
    return soal;
}

} // namespace

std::int32_t langkah_pilihan(std::int32_t total) {
    if (total > 10000000) {
        return 1000000;
    }
    if (total > 1000000) {
        return 100000;
    }
    if (total > 100000) {
        return 10000;
    }
    if (total > 10000) {
        return 1000;
    }
    return 500;
}

std::array<std::string, 3> pilihan_salah(random_source& acak, std::int32_t nilai, std::int32_t langkah,
                                         std::string (*tulis)(std::int32_t), const std::string& kunci) {
    std::array<std::string, 3> salah;
    for (std::size_t i = 0; i < salah.size(); ++i) {
        // Of the five values a draw can give, four differ from the key, so three different ones always exist.
        while (true) {
            std::string calon = tulis(nilai + langkah * geseran(acak));
            bool baru = calon != kunci;
            for (std::size_t j = 0; j < i; ++j) {
                baru = baru && calon != salah[j];
            }
            if (baru) {
                salah[i] = std::move(calon);
                break;
            }
        }
    }
    return salah;
}

std::array<std::string, 4> tempatkan_pilihan(random_source& acak, const std::string& kunci,
                                             const std::array<std::string, 3>& salah) {
    const auto slot = static_cast<std::size_t>(acak_real(acak, 0.0f, 3.4f));
    std::array<std::string, 4> pilihan;
    std::size_t berikut = 0;
    for (std::size_t i = 0; i < pilihan.size(); ++i) {
        pilihan[i] = i == slot ? kunci : salah[berikut++];
    }
    return pilihan;
}

soal_pilihan soal_belanja(random_source& acak, std::string_view nama, const batas_belanja& batas,
                          bool dua_barang) {
    const std::int32_t harga1 = harga_acak(acak, batas);
    const std::int32_t harga2 = harga_acak(acak, batas);
    const std::int32_t jumlah1 = jumlah_acak(acak, batas);
    const std::int32_t jumlah2 = jumlah_acak(acak, batas);
    const std::string barang1 = barang_acak(acak);
    const std::string barang2 = barang_acak(acak);
    const std::string orang(nama);

    std::string pertanyaan = orang + " membeli " + std::to_string(jumlah1) + " " + barang1;
    std::int32_t total = jumlah1 * harga1;
    if (dua_barang) {
        pertanyaan += " dan " + std::to_string(jumlah2) + " " + barang2 + ". Harga 1 " + barang1 +
                      " adalah Rp" + teks_nominal(harga1) + ",- dan harga 1 " + barang2 + " adalah Rp" +
                      teks_nominal(harga2) + ",-";
        total += jumlah2 * harga2;
    } else {
        pertanyaan += ". Harga 1 " + barang1 + " adalah Rp" + teks_nominal(harga1) + ",-";
    }
    pertanyaan += " maka berapa yang harus dibayar oleh " + orang + " ?";

    std::string kunci = teks_rupiah(total);
    const auto salah = pilihan_salah(acak, total, langkah_pilihan(total), teks_rupiah, kunci);
    return lengkapi(acak, std::move(pertanyaan), std::move(kunci), salah);
}

soal_pilihan soal_tukar(random_source& acak, std::string_view nama, std::int32_t level_uang) {
    const std::int32_t pecahan = pecahan_kuis[static_cast<std::size_t>(
        acak_indeks(acak, static_cast<std::int32_t>(pecahan_kuis.size())))];
    const std::int32_t lembar = acak_bulat(acak, level_uang + 1, level_uang + 5);
    const std::string teks_pecahan = teks_nominal(pecahan);

    std::string pertanyaan = "Jika " + std::string(nama) + " memiliki uang Rp" +
                             teks_nominal(pecahan * lembar) + ",- dan ingin menukar dengan pecahan uang Rp" +
                             teks_pecahan + ",- maka berapa banyak uang Rp" + teks_pecahan +
                             ",- yang akan diperoleh ?";
    std::string kunci = std::to_string(lembar);
    const auto salah = pilihan_salah(acak, lembar, 1, teks_nominal, kunci);
    return lengkapi(acak, std::move(pertanyaan), std::move(kunci), salah);
}

} // namespace kr
