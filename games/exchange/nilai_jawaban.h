#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kr {

// What the holders show when the player presses the answer button.
struct isi_meja {
    // The money text of everything in the holders.
    std::string total;
    // Whether every asked denomination's holder holds at least one note.
    bool pecahan_terisi = false;
    // How many holders hold anything.
    std::int32_t dipakai = 0;
};

enum class hasil_jawaban : std::uint8_t { benar, pecahan_salah, jumlah_salah, semua_salah };

// Right when the total is the key, every asked holder is filled and no other holder is used. A wrong
// answer says what is off: the denominations (the total is right), the amount (the right number of
// holders is used), or both.
hasil_jawaban nilai_penukaran(const std::string& kunci_jawaban, std::int32_t jenis_pecahan,
                              const isi_meja& isi);

// The message that replaces the question after a wrong answer ("" for a right one).
std::string_view pesan_jawaban(hasil_jawaban hasil);

} // namespace kr
