#include "games/quiz/soal_mudah.h"

#include "core/rupiah.h"
#include "core/teks.h"

#include <algorithm>
#include <limits>

namespace kr {

namespace {

// After this many misses the draw picks among the records that may still come directly, so that a file of
// mostly unusable records cannot keep it drawing.
constexpr int batas_undian = 1000;

} // namespace

std::string buang_baris_baru(std::string_view teks) {
    std::string hasil;
    hasil.reserve(teks.size());
    for (const char c : teks) {
        if (c != '\n') {
            hasil.push_back(c);
        }
    }
    return hasil;
}

berkas_soal baca_berkas_soal(std::string_view data_soal) {
    berkas_soal berkas;
    const std::vector<std::string_view> catatan = pisah(data_soal, '_');
    const std::size_t jumlah = std::min<std::size_t>(
        catatan.size(), static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()));
    berkas.jumlah_catatan = static_cast<std::int32_t>(jumlah);
    berkas.letak.assign(jumlah, -1);
    for (std::size_t i = 0; i < jumlah; ++i) {
        const auto nomor = static_cast<std::int32_t>(i);
        if (i >= kunci_mudah.size()) {
            berkas.rusak.push_back({nomor, "this record and the " + std::to_string(jumlah - i - 1) +
                                               " after it have no entry in the answer key table of " +
                                               std::to_string(kunci_mudah.size())});
            break;
        }
        const std::vector<std::string_view> kolom = pisah(catatan[i], ';');
        if (kolom.size() < 5) {
            berkas.rusak.push_back({nomor, "has " + std::to_string(kolom.size()) + " of the five fields"});
            continue;
        }
        const std::vector<std::string_view> kata = pisah(kolom[0], ' ');
        if (kata.size() < 2) {
            berkas.rusak.push_back({nomor, "its question has fewer than two words"});
            continue;
        }
        soal_mudah soal;
        soal.nomor = nomor;
        soal.kunci_ulang = std::string(kata[0]) + " " + std::string(kata[1]);
        soal.pertanyaan = std::string(kolom[0]);
        for (std::size_t p = 0; p < soal.pilihan.size(); ++p) {
            soal.pilihan[p] = std::string(kolom[p + 1]);
        }
        soal.kunci = std::string(kolom[static_cast<std::size_t>(kunci_mudah[i])]);
        berkas.letak[i] = static_cast<std::int32_t>(berkas.soal.size());
        berkas.soal.push_back(std::move(soal));
    }
    return berkas;
}

std::size_t pilih_soal_mudah(random_source& acak, const berkas_soal& berkas,
                             const std::vector<std::string>& soal_terjawab) {
    auto sudah = [&](const soal_mudah& s) {
        return std::find(soal_terjawab.begin(), soal_terjawab.end(), s.kunci_ulang) != soal_terjawab.end();
    };
    const bool ada_yang_baru =
        std::any_of(berkas.soal.begin(), berkas.soal.end(), [&](const soal_mudah& s) { return !sudah(s); });
    auto boleh = [&](const soal_mudah& s) { return !ada_yang_baru || !sudah(s); };

    for (int undian = 0; undian < batas_undian; ++undian) {
        const std::int32_t r = acak_indeks(acak, berkas.jumlah_catatan);
        // A float draw over a very long file can land one past the end.
        if (r < 0 || static_cast<std::size_t>(r) >= berkas.letak.size()) {
            continue;
        }
        const std::int32_t letak = berkas.letak[static_cast<std::size_t>(r)];
        if (letak >= 0 && boleh(berkas.soal[static_cast<std::size_t>(letak)])) {
            return static_cast<std::size_t>(letak);
        }
    }
    std::vector<std::size_t> calon;
    for (std::size_t i = 0; i < berkas.soal.size(); ++i) {
        if (boleh(berkas.soal[i])) {
            calon.push_back(i);
        }
    }
    return calon[static_cast<std::size_t>(acak_bulat(acak, 0, static_cast<std::int32_t>(calon.size())))];
}

} // namespace kr
