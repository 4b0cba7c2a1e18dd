// Reading a high-score table and choosing its best records, without a scene.
#include "scores/tabel_skor.h"

#include "tests/scores/urutan_sisip.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kr {
namespace {

using pasangan = std::vector<std::pair<std::string, std::int32_t>>;

// Records as read or as kept.
template <class rekaman> pasangan sebagai_pasangan(const std::vector<rekaman>& semua) {
    pasangan hasil;
    for (const rekaman& c : semua) {
        hasil.emplace_back(std::string(c.userName), c.userScore);
    }
    return hasil;
}

// The records of a body, or nothing when it is not JSON or no table.
std::optional<pasangan> baca(const std::string& isi) {
    pasangan hasil;
    if (!baca_catatan(
            isi, [&](const catatan_skor& c) { hasil.emplace_back(std::string(c.userName), c.userScore); },
            [&] { hasil.clear(); })) {
        return std::nullopt;
    }
    return hasil;
}

pasangan terbaik(const std::vector<catatan_skor>& semua, std::size_t jumlah) {
    skor_terbaik pilihan(jumlah);
    for (const catatan_skor& c : semua) {
        pilihan.tambah(c);
    }
    return sebagai_pasangan(pilihan.hasil());
}

TEST(baca_catatan, takes_the_records_in_the_order_of_the_body_not_of_the_keys) {
    EXPECT_EQ(baca(R"({"zed":{"userName":"Zed","userScore":5},"ani":{"userScore":9,"userName":"Ani"}})"),
              (pasangan{{"Zed", 5}, {"Ani", 9}}));
    // The key is not the name: the record's own userName is.
    EXPECT_EQ(baca(R"({"k":{"userName":"Budi S?","userScore":-3}})"), (pasangan{{"Budi S?", -3}}));
    EXPECT_EQ(baca("{}"), pasangan{});
}

TEST(baca_catatan, a_key_given_twice_keeps_its_last_record_where_it_first_stood) {
    EXPECT_EQ(baca(R"({"b":{"userName":"Bayu","userScore":7},"a":{"userName":"Ani","userScore":5},
                       "b":{"userName":"Budi","userScore":9},"a":null})"),
              (pasangan{{"Budi", 9}}));
}

TEST(baca_catatan, reads_an_array_table_in_order_and_skips_its_empty_slots) {
    // Firebase answers a table whose names are all small integers as an array, with null for the gaps.
    EXPECT_EQ(baca(R"([null,{"userName":"1","userScore":40},null,null,{"userName":"4","userScore":70}])"),
              (pasangan{{"1", 40}, {"4", 70}}));
    EXPECT_EQ(baca("[]"), pasangan{});
}

TEST(baca_catatan, skips_records_it_cannot_show_and_keeps_the_rest) {
    const std::string isi = R"({
        "a": {"userName": "Ani", "userScore": 10},
        "tanpa_nama": {"userScore": 99},
        "tanpa_skor": {"userName": "Bayu"},
        "pecahan": {"userName": "Citra", "userScore": 12.5},
        "teks": {"userName": "Dewi", "userScore": "50"},
        "terlalu_besar": {"userName": "Eka", "userScore": 2147483648},
        "terlalu_kecil": {"userName": "Fajar", "userScore": -2147483649},
        "nama_angka": {"userName": 7, "userScore": 1},
        "bukan_objek": 42,
        "kosong": null,
        "batas_atas": {"userName": "Gita", "userScore": 2147483647},
        "batas_bawah": {"userName": "Hadi", "userScore": -2147483648},
        "z": {"userName": "Indah", "userScore": 0, "extra": true}
    })";
    EXPECT_EQ(baca(isi), (pasangan{{"Ani", 10}, {"Gita", 2147483647}, {"Hadi", -2147483648}, {"Indah", 0}}));
}

TEST(baca_catatan, a_value_that_is_no_table_is_not_read) {
    for (const char* isi : {"42", "\"skor\"", "true", "null"}) {
        EXPECT_EQ(baca(isi), std::nullopt) << isi;
    }
}

TEST(baca_catatan, a_body_that_is_not_json_or_breaks_partway_is_refused) {
    for (const char* isi : {"", "<html>Bad gateway</html>", R"({"a":)",
                            R"({"a":{"userName":"Ani","userScore":5},"b":{"userName":"Bayu","userScore":)",
                            R"({"a":{"userName":"Ani","userScore":5},"b":{"userName":"Bayu","userScore":x}})",
                            R"([{"userName":"Ani","userScore":5},{"userName":"Bayu"])",
                            R"({"a":{"userName":"Ani","userScore":5}} {})"}) {
        EXPECT_EQ(baca(isi), std::nullopt) << isi;
    }
}

std::vector<catatan_skor> dari_skor(const std::vector<std::int32_t>& skor, std::vector<std::string>& nama) {
    nama.clear();
    for (std::size_t i = 0; i < skor.size(); ++i) {
        nama.push_back("p" + std::to_string(i));
    }
    std::vector<catatan_skor> semua;
    for (std::size_t i = 0; i < skor.size(); ++i) {
        semua.push_back({nama[i], skor[i]});
    }
    return semua;
}

TEST(skor_terbaik, highest_first_with_equal_scores_in_the_order_of_the_body) {
    std::vector<std::string> nama;
    EXPECT_EQ(terbaik(dari_skor({50, 70, 70, 20}, nama), 10),
              (pasangan{{"p1", 70}, {"p2", 70}, {"p0", 50}, {"p3", 20}}));
    EXPECT_EQ(terbaik(dari_skor({5, 9, 9, 9, 1}, nama), 2), (pasangan{{"p1", 9}, {"p2", 9}}));
    EXPECT_TRUE(terbaik(dari_skor({}, nama), 10).empty());
    EXPECT_TRUE(terbaik(dari_skor({3, 4}, nama), 0).empty());
}

TEST(skor_terbaik, keeps_its_own_copy_of_the_names_it_keeps) {
    skor_terbaik pilihan(2);
    {
        std::string nama = "Ani";
        pilihan.tambah({nama, 5});
        nama = "Bayu dengan nama yang panjang sekali";
        pilihan.tambah({nama, 7});
        nama = "Citra";
        pilihan.tambah({nama, 1});
        nama.assign(40, 'x');
    }
    EXPECT_EQ(sebagai_pasangan(pilihan.hasil()),
              (pasangan{{"Bayu dengan nama yang panjang sekali", 7}, {"Ani", 5}}));
}

TEST(skor_terbaik, is_the_head_of_the_insertion_sort_on_many_random_tables) {
    std::mt19937 acak(20240611);
    std::vector<std::string> nama;
    for (int percobaan = 0; percobaan < 5000; ++percobaan) {
        const std::size_t panjang = std::uniform_int_distribution<std::size_t>(0, 40)(acak);
        // Narrow ranges give many ties, wide ones few; the extremes of int32 are in reach too.
        const std::int32_t lebar = std::array<std::int32_t, 4>{1, 5, 100, 2147483647}[percobaan % 4];
        std::uniform_int_distribution<std::int32_t> skor(percobaan % 8 == 3 ? -lebar - 1 : 0, lebar);
        std::vector<std::int32_t> daftar(panjang);
        for (std::int32_t& s : daftar) {
            s = skor(acak);
        }
        const std::vector<catatan_skor> semua = dari_skor(daftar, nama);
        std::vector<catatan_skor> urut = semua;
        testing::urutkan_sisip(urut);
        for (std::size_t jumlah : {std::size_t{1}, std::size_t{3}, std::size_t{10}, panjang}) {
            const std::vector<catatan_skor> kepala(
                urut.begin(), urut.begin() + static_cast<std::ptrdiff_t>(std::min(jumlah, panjang)));
            ASSERT_EQ(terbaik(semua, jumlah), sebagai_pasangan(kepala))
                << "table " << percobaan << ", best " << jumlah;
        }
    }
}

TEST(tabel_skor, every_game_table_of_the_scenes_has_a_user_score_index_in_the_packaged_rules) {
    // The tables the scenes' score savers and panels name.
    std::set<std::string> tabel;
    std::function<void(const nlohmann::json&)> cari = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            for (const char* medan : {"nama_game", "data_highscore"}) {
                if (j.contains(medan) && j[medan].is_string()) {
                    tabel.insert(j[medan].get<std::string>());
                }
            }
        }
        if (j.is_structured()) {
            for (const nlohmann::json& anak : j) {
                cari(anak);
            }
        }
    };
    for (const auto& berkas : std::filesystem::directory_iterator(std::string(KR_SOURCE_DIR) + "/scenes")) {
        if (berkas.path().extension() == ".json") {
            cari(nlohmann::json::parse(std::ifstream(berkas.path())));
        }
    }
    // The three games at least; a table added with a new game is checked as well.
    ASSERT_GE(tabel.size(), 3u);
    const nlohmann::json aturan = nlohmann::json::parse(
        std::ifstream(std::string(KR_SOURCE_DIR) + "/server/rules.json"), nullptr, true, true)["rules"];
    for (const std::string& t : tabel) {
        EXPECT_EQ(aturan[t][".indexOn"], nlohmann::json::array({"userScore"})) << t;
    }
}

} // namespace
} // namespace kr
