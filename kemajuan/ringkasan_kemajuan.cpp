#include "kemajuan/ringkasan_kemajuan.h"

#include "core/rupiah.h"
#include "platform/progress/answer_log.h"

#include <algorithm>
#include <ctime>
#include <map>
#include <utility>

namespace kr {

namespace {

std::size_t indeks_pecahan(std::int64_t nilai) {
    const auto it = std::find(pecahan_uang.begin(), pecahan_uang.end(), nilai);
    return static_cast<std::size_t>(it - pecahan_uang.begin());
}

bool memuat(const std::vector<std::int64_t>& daftar, std::int64_t nilai) {
    return std::find(daftar.begin(), daftar.end(), nilai) != daftar.end();
}

std::string rupiah_pendek(std::size_t i) {
    return "Rp" + teks_nominal(pecahan_uang[i]);
}

std::string daftar_rupiah(const std::vector<std::size_t>& indeks, std::size_t paling_banyak) {
    std::string teks;
    for (std::size_t k = 0; k < indeks.size() && k < paling_banyak; ++k) {
        teks += (k == 0 ? "" : (k + 1 == indeks.size() || k + 1 == paling_banyak ? " dan " : ", ")) +
                rupiah_pendek(indeks[k]);
    }
    return teks;
}

void nilai_pecahan(ringkasan_kemajuan& r, const std::vector<answer_entry>& jawaban) {
    for (auto it = jawaban.rbegin(); it != jawaban.rend(); ++it) {
        std::array<bool, 10> terlibat{};
        for (const auto* daftar : {&it->subjects, &it->given}) {
            for (const std::int64_t p : *daftar) {
                if (const std::size_t i = indeks_pecahan(p); i < terlibat.size()) {
                    terlibat[i] = true;
                }
            }
        }
        for (std::size_t i = 0; i < 10; ++i) {
            if (terlibat[i] && static_cast<std::size_t>(r.dinilai_terakhir[i]) < jawaban_terakhir) {
                // A wrong answer that gave this denomination for another counts against it too.
                const bool benar = it->right && !memuat(it->given, pecahan_uang[i]);
                r.dinilai_terakhir[i] += 1;
                r.benar_terakhir[i] += benar ? 1 : 0;
            }
        }
    }
    for (std::size_t i = 0; i < 10; ++i) {
        const std::int64_t n = r.dinilai_terakhir[i];
        r.status[i] = n == 0                                             ? status_pecahan::belum_dicoba
                      : r.benar_terakhir[i] * 100 >= persen_dikuasai * n ? status_pecahan::dikuasai
                                                                         : status_pecahan::sedang_belajar;
    }
}

void isi_grafik(ringkasan_kemajuan& r, const std::vector<day_total>& total, std::int64_t hari_ini) {
    r.hari_terakhir = hari_ini;
    for (const day_total& t : total) {
        r.hari_terakhir = std::max(r.hari_terakhir, t.day);
    }
    const std::int64_t hari_pertama = r.hari_terakhir - static_cast<std::int64_t>(hari_grafik) + 1;
    for (const day_total& t : total) {
        if (t.day >= hari_pertama) {
            r.benar_per_hari[static_cast<std::size_t>(t.day - hari_pertama)] += t.right;
        }
    }
}

void isi_favorit(ringkasan_kemajuan& r, const std::vector<day_total>& total) {
    std::map<std::string, std::int64_t> banyak;
    for (const day_total& t : total) {
        banyak[t.game] += t.right + t.wrong;
    }
    for (const auto& [permainan, n] : banyak) {
        if (n > r.jawaban_favorit) {
            r.permainan_favorit = permainan;
            r.jawaban_favorit = n;
        }
    }
}

// The pair most often mixed up: a wrong answer that gave one denomination for another.
std::pair<std::size_t, std::size_t> tertukar_tersering(const std::vector<answer_entry>& jawaban) {
    std::map<std::pair<std::size_t, std::size_t>, std::int64_t> pasangan;
    for (const answer_entry& e : jawaban) {
        for (const std::int64_t diberi : e.given) {
            for (const std::int64_t diminta : e.subjects) {
                const std::size_t a = indeks_pecahan(diminta);
                const std::size_t b = indeks_pecahan(diberi);
                if (a < 10 && b < 10 && a != b && !memuat(e.given, diminta)) {
                    pasangan[{std::min(a, b), std::max(a, b)}] += 1;
                }
            }
        }
    }
    std::pair<std::size_t, std::size_t> terbanyak{10, 10};
    std::int64_t n = 0;
    for (const auto& [p, k] : pasangan) {
        if (k > n) {
            terbanyak = p;
            n = k;
        }
    }
    return terbanyak;
}

void isi_saran(ringkasan_kemajuan& r, const std::vector<answer_entry>& jawaban) {
    if (r.jumlah_jawaban == 0) {
        r.saran = {"Belum ada jawaban dari " + r.nama + ".", "Ajak bermain Kuis, Tukar Uang atau Belanja.",
                   "Laporan terisi setelah soal pertama dijawab."};
        return;
    }
    std::vector<std::size_t> belajar;
    std::vector<std::size_t> belum;
    for (std::size_t i = 0; i < 10; ++i) {
        if (r.status[i] == status_pecahan::sedang_belajar) {
            belajar.push_back(i);
        } else if (r.status[i] == status_pecahan::belum_dicoba) {
            belum.push_back(i);
        }
    }
    // The weakest first: fewest right among the last answers.
    std::stable_sort(belajar.begin(), belajar.end(), [&r](std::size_t a, std::size_t b) {
        return r.benar_terakhir[a] * r.dinilai_terakhir[b] < r.benar_terakhir[b] * r.dinilai_terakhir[a];
    });
    const auto [a, b] = tertukar_tersering(jawaban);
    if (a < 10) {
        r.saran[0] = "Sering tertukar: " + rupiah_pendek(a) + " dan " + rupiah_pendek(b);
    } else if (!belajar.empty()) {
        r.saran[0] = "Perlu berlatih: " + daftar_rupiah(belajar, 3);
    } else {
        r.saran[0] = "Tidak ada pecahan yang sering tertukar.";
    }
    r.saran[1] = belajar.empty() ? std::string("Semua pecahan yang sudah dicoba telah dikuasai.")
                                 : "Latih lagi " + daftar_rupiah(belajar, 3) + " dengan uang sungguhan.";
    r.saran[2] = belum.empty() ? std::string("Semua pecahan sudah pernah dicoba.")
                               : "Coba juga " + daftar_rupiah(belum, 3) + " yang belum pernah muncul.";
}

} // namespace

std::string teks_status(const ringkasan_kemajuan& r, std::size_t i) {
    const std::string benar =
        std::to_string(r.benar_terakhir[i]) + "/" + std::to_string(r.dinilai_terakhir[i]);
    switch (r.status[i]) {
    case status_pecahan::dikuasai:
        return "Dikuasai " + benar;
    case status_pecahan::sedang_belajar:
        return "Belajar " + benar;
    case status_pecahan::belum_dicoba:
        break;
    }
    return "Belum dicoba";
}

std::string tanggal_pendek(std::int64_t hari) {
    static constexpr std::array<const char*, 12> bulan{"Jan", "Feb", "Mar", "Apr", "Mei", "Jun",
                                                       "Jul", "Agu", "Sep", "Okt", "Nov", "Des"};
    const auto t = static_cast<std::time_t>(hari * 86400);
    std::tm bagian{};
    gmtime_r(&t, &bagian);
    return std::to_string(bagian.tm_mday) + " " + bulan[static_cast<std::size_t>(bagian.tm_mon)];
}

std::string nama_permainan(const std::string& permainan) {
    if (permainan == "kuis") {
        return "Kuis";
    }
    if (permainan == "tukar_uang") {
        return "Tukar Uang";
    }
    if (permainan == "belanja") {
        return "Belanja";
    }
    return permainan;
}

ringkasan_kemajuan susun_ringkasan(const std::string& nama, const std::vector<answer_entry>& jawaban,
                                   const std::vector<day_total>& total, std::int64_t hari_ini) {
    ringkasan_kemajuan r;
    r.nama = nama;
    for (const day_total& t : total) {
        r.jumlah_jawaban += t.right + t.wrong;
    }
    nilai_pecahan(r, jawaban);
    isi_grafik(r, total, hari_ini);
    isi_favorit(r, total);
    isi_saran(r, jawaban);
    return r;
}

} // namespace kr
