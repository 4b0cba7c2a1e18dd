#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kr {

struct answer_entry;
struct day_total;

// How far a child is with one denomination.
enum class status_pecahan { belum_dicoba, sedang_belajar, dikuasai };

// The rule: a denomination is mastered when at least 90 % of the last 10 answers that involved it (all of
// them when there are fewer) were right; learning when it has answers but not yet that; not yet seen
// without any. An answer involves a denomination when the question was about it or a wrong answer gave
// it in place of another.
inline constexpr std::size_t jawaban_terakhir = 10;
inline constexpr std::int64_t persen_dikuasai = 90;

inline constexpr std::size_t hari_grafik = 30;
// The report judges the denominations and the mix-ups on a child's latest answers, this many.
inline constexpr std::int64_t jawaban_dibaca = 2000;

// What the report shows of one child, worked out from the answer log.
struct ringkasan_kemajuan {
    std::string nama;
    std::int64_t jumlah_jawaban = 0;
    // Per denomination of pecahan_uang, in its order.
    std::array<status_pecahan, 10> status{};
    std::array<std::int32_t, 10> benar_terakhir{};
    std::array<std::int32_t, 10> dinilai_terakhir{};
    // Right answers per UTC day, the last entry the last day shown.
    std::array<std::int64_t, hari_grafik> benar_per_hari{};
    std::int64_t hari_terakhir = 0;
    // The game with the most answers ("kuis", "tukar_uang", "belanja") and its count; the level it began
    // at and the highest reached, which the report reads from the log.
    std::string permainan_favorit;
    std::int64_t jawaban_favorit = 0;
    std::int32_t level_awal = 0;
    std::int32_t level_tertinggi = 0;
    // Three plain sentences on what to practise next.
    std::array<std::string, 3> saran;
};

// `jawaban` (the latest, oldest first) and `total` per day and game; `hari_ini` is today's UTC day. The
// chart's last day is today, or the latest day recorded when a clock set back makes that later.
ringkasan_kemajuan susun_ringkasan(const std::string& nama, const std::vector<answer_entry>& jawaban,
                                   const std::vector<day_total>& total, std::int64_t hari_ini);

// A card's line: "Dikuasai 9/10", "Belajar 3/10" or "Belum dicoba", for denomination i.
std::string teks_status(const ringkasan_kemajuan& r, std::size_t i);

// "12 Des": a UTC day number as a short date.
std::string tanggal_pendek(std::int64_t hari);

// "Kuis", "Tukar Uang", "Belanja": a game's name as the menu shows it.
std::string nama_permainan(const std::string& permainan);

} // namespace kr
