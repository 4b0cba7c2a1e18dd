#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kr {

class scene_runtime;

// The name answers are kept under before the child has saved a score under a name of their own.
inline constexpr std::string_view tanpa_nama = "Tanpa nama";

// One judged answer as a game hands it over: which game, what kind of question (for the quiz the record
// or the word problem's template and level, for the exchange game the denominations asked, for the bill
// its number of rows), the denominations the question was about and those a wrong answer put in their
// place, the wrong answer itself, the level and the seconds the child took.
struct jawaban_dinilai {
    std::string permainan;
    std::string jenis;
    std::vector<std::int32_t> pecahan;
    std::vector<std::int32_t> pecahan_salah;
    bool benar = false;
    std::string jawaban_salah;
    std::int32_t level = 0;
    double detik = 0.0;
};

// The name of the child playing now: the name they last saved a score under, or "Tanpa nama".
std::string nama_pemain(scene_runtime& rt);

// Hands the answer to the answer log of the device under today's date and the child's name; it is
// written off the frame. Without a log (a test scene) nothing is kept.
void catat_jawaban(scene_runtime& rt, const jawaban_dinilai& jawaban);

// The denominations named in a text ("Rp2.000", "Rp20.000,-"), each once, in the order they appear.
std::vector<std::int32_t> pecahan_dalam_teks(std::string_view teks);

// The notes (from the largest, greedily) that make an amount; an amount they cannot make ends short.
std::vector<std::int32_t> pecahan_untuk(std::int32_t jumlah);

} // namespace kr
