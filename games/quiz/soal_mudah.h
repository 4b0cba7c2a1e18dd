#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kr {

class random_source;

// The field of the right option (1 = A, 2 = B, 3 = C, 4 = D) of each record of the question file, in
// file order: the file's records must stay in this order.
inline constexpr std::array<std::int32_t, 31> kunci_mudah{2, 4, 1, 3, 1, 3, 1, 2, 2, 4, 1, 1, 3, 1, 2, 2,
                                                          4, 3, 4, 2, 4, 1, 4, 3, 2, 3, 4, 1, 4, 3, 2};

// A record of the question file that can be asked.
struct soal_mudah {
    std::int32_t nomor = 0;
    // The repeat guard: the question's first two words; records that share them are the same question.
    std::string kunci_ulang;
    std::string pertanyaan;
    std::array<std::string, 4> pilihan;
    std::string kunci;
};

// A record that cannot be asked, and why (for the log).
struct soal_rusak {
    std::int32_t nomor = 0;
    std::string alasan;
};

// The question file split into its records.
struct berkas_soal {
    // Every record, usable or not: the easy-question draw picks among all of them.
    std::int32_t jumlah_catatan = 0;
    std::vector<soal_mudah> soal;
    // For each record, its place in `soal`, or -1 when it cannot be asked.
    std::vector<std::int32_t> letak;
    std::vector<soal_rusak> rusak;
};

// The question file's text with every line feed removed and nothing put in its place.
std::string buang_baris_baru(std::string_view teks);

// Splits the text (line feeds already removed) at "_" into records and each record at ";" into the question
// and its four options. A record with fewer than five fields, a question of fewer than two words, or a record
// beyond the key table cannot be asked.
berkas_soal baca_berkas_soal(std::string_view data_soal);

// Draws the next easy question (an index into `berkas.soal`, which must not be empty): a record drawn over
// the whole file, again and again until it is usable and its guard key is not in `soal_terjawab`. Once every
// usable key has been asked, the guard no longer holds and any usable record may come again.
std::size_t pilih_soal_mudah(random_source& acak, const berkas_soal& berkas,
                             const std::vector<std::string>& soal_terjawab);

} // namespace kr
