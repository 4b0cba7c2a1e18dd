#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kr {

// The words of a whole number as a teacher says them: 11 -> "sebelas", 1250 -> "seribu dua ratus lima
// puluh", -500 -> "minus lima ratus". Numbers of more than fifteen digits are read digit by digit.
std::string kata_bilangan(std::int64_t nilai);

// The longest text, in bytes, that `bacaan` gives; a longer reading is cut at the last word that fits.
inline constexpr std::size_t panjang_bacaan = 600;

// The words a teacher says for a text the game shows: amounts ("Rp16.000,-" -> "enam belas ribu rupiah"),
// numbers, a quantity on a bill ("x 3" -> "tiga buah"), a clock ("00 : 30" -> "tiga puluh detik"), a
// minus sign before an amount and "-" between amounts ("dikurangi"). Colour mark-up is dropped, sentence
// marks stay (so "?" is said as a question), and a symbol with no words is left out, never read raw.
std::string bacaan(std::string_view teks);

} // namespace kr
