#include "games/quiz/soal_mudah.h"

#include "platform/device/random_source.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kr {
namespace {

std::string berkas_asli() {
    std::ifstream in(std::string(KR_SOURCE_DIR) + "/assets/text/soal.txt", std::ios::binary);
    std::stringstream teks;
    teks << in.rdbuf();
    return teks.str();
}

// n well-formed records "Soal k ada;a;b;c;d", each with its own guard key "Soal k".
std::string catatan_baik(int n) {
    std::string teks;
    for (int k = 0; k < n; ++k) {
        teks += (k > 0 ? "_" : "") + std::string("Soal ") + std::to_string(k) + " ada;a;b;c;d";
    }
    return teks;
}

TEST(berkas_soal, packaged_file_has_31_askable_records_with_distinct_keys) {
    const berkas_soal berkas = baca_berkas_soal(buang_baris_baru(berkas_asli()));
    ASSERT_EQ(berkas.jumlah_catatan, 31);
    ASSERT_EQ(berkas.soal.size(), 31u);
    EXPECT_TRUE(berkas.rusak.empty());
    std::set<std::string> kunci;
    for (const soal_mudah& s : berkas.soal) {
        kunci.insert(s.kunci_ulang);
        EXPECT_EQ(s.kunci,
                  s.pilihan[static_cast<std::size_t>(kunci_mudah[static_cast<std::size_t>(s.nomor)] - 1)]);
    }
    EXPECT_EQ(kunci.size(), 31u);
    // Records 0 and 1 have their right answers at B and D.
    EXPECT_EQ(berkas.soal[0].kunci_ulang, "Uang negara");
    EXPECT_EQ(berkas.soal[0].kunci, "Rupiah");
    EXPECT_EQ(berkas.soal[0].kunci, berkas.soal[0].pilihan[1]);
    EXPECT_EQ(berkas.soal[1].kunci, "Bank Indonesia");
    EXPECT_EQ(berkas.soal[1].kunci, berkas.soal[1].pilihan[3]);
    EXPECT_EQ(berkas.soal[30].kunci, "Rp6.000");
}

TEST(berkas_soal, line_feeds_vanish_and_join_what_they_separate) {
    const std::string satu_baris = "Uang negara Indonesia apa?;Ringgit;Rupiah;Dolar;Yen_Dua kata;a;b;c;d";
    const std::string terpecah =
        "Uang negara \nIndonesia apa?;Ringgit;\nRupiah;Dolar;Yen\n_Dua kata;a;b;c;d\n";
    EXPECT_EQ(buang_baris_baru(terpecah), satu_baris);
    // A break with no blank beside it joins two words; a carriage return stays part of the text.
    EXPECT_EQ(buang_baris_baru("Uang\nnegara\r\n"), "Uangnegara\r");

    const berkas_soal berkas = baca_berkas_soal(buang_baris_baru(terpecah));
    ASSERT_EQ(berkas.soal.size(), 2u);
    EXPECT_EQ(berkas.soal[0].pertanyaan, "Uang negara Indonesia apa?");
    EXPECT_EQ(berkas.soal[0].kunci, "Rupiah");
    EXPECT_EQ(berkas.soal[1].kunci_ulang, "Dua kata");
    EXPECT_EQ(berkas.soal[1].kunci, "d");
}

TEST(berkas_soal, records_that_cannot_be_asked_are_named_and_the_rest_kept) {
    // 0: fine; 1: four fields; 2: a one-word question; 3: empty; 4: fine, with an extra field; then records
    // 5 to 33, of which 31 to 33 lie beyond the key table.
    std::string teks = "Satu dua;a;b;c;d_Tiga empat;a;b;c_Kata;a;b;c;d__Lima enam;a;b;c;d;ekstra";
    for (int k = 5; k < 34; ++k) {
        teks += "_Soal " + std::to_string(k) + ";a;b;c;d";
    }
    const berkas_soal berkas = baca_berkas_soal(teks);
    EXPECT_EQ(berkas.jumlah_catatan, 34);
    ASSERT_EQ(berkas.rusak.size(), 4u);
    EXPECT_EQ(berkas.rusak[0].nomor, 1);
    EXPECT_EQ(berkas.rusak[0].alasan, "has 4 of the five fields");
    EXPECT_EQ(berkas.rusak[1].nomor, 2);
    EXPECT_EQ(berkas.rusak[1].alasan, "its question has fewer than two words");
    EXPECT_EQ(berkas.rusak[2].nomor, 3);
    EXPECT_EQ(berkas.rusak[3].nomor, 31);
    EXPECT_NE(berkas.rusak[3].alasan.find("2 after it"), std::string::npos) << berkas.rusak[3].alasan;
    EXPECT_EQ(berkas.soal.size(), 28u);
    EXPECT_EQ(berkas.letak[0], 0);
    EXPECT_EQ(berkas.letak[1], -1);
    EXPECT_EQ(berkas.letak[4], 1);
    EXPECT_EQ(berkas.soal[1].kunci, "a");
    EXPECT_EQ(berkas.letak[33], -1);
}

// Plays the five easy questions of a game the way the quiz does: draw, then remember the guard key.
std::vector<std::string> lima_soal(random_source& acak, const berkas_soal& berkas) {
    std::vector<std::string> terjawab;
    std::vector<std::string> urutan;
    for (int n = 0; n < 5; ++n) {
        const soal_mudah& s = berkas.soal[pilih_soal_mudah(acak, berkas, terjawab)];
        urutan.push_back(s.kunci_ulang);
        if (std::find(terjawab.begin(), terjawab.end(), s.kunci_ulang) == terjawab.end()) {
            terjawab.push_back(s.kunci_ulang);
        }
    }
    return urutan;
}

TEST(pilih_soal_mudah, five_questions_of_a_game_never_repeat_a_key) {
    const berkas_soal berkas = baca_berkas_soal(buang_baris_baru(berkas_asli()));
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        random_source acak(seed);
        const std::vector<std::string> urutan = lima_soal(acak, berkas);
        EXPECT_EQ(std::set<std::string>(urutan.begin(), urutan.end()).size(), 5u) << "seed " << seed;
    }
}

TEST(pilih_soal_mudah, records_sharing_a_key_count_as_one_question) {
    // Records 0 and 1 share the key "Sama awal"; with three keys in the file a game asks each once first.
    const berkas_soal berkas =
        baca_berkas_soal("Sama awal satu;a;b;c;d_Sama awal dua;a;b;c;d_Beda satu;a;b;c;d_Beda dua;a;b;c;d");
    for (std::uint64_t seed = 1; seed <= 100; ++seed) {
        random_source acak(seed);
        const std::vector<std::string> urutan = lima_soal(acak, berkas);
        EXPECT_EQ(std::set<std::string>(urutan.begin(), urutan.begin() + 3).size(), 3u) << "seed " << seed;
    }
}

TEST(pilih_soal_mudah, a_file_with_fewer_keys_than_questions_repeats_once_all_are_asked) {
    const berkas_soal berkas = baca_berkas_soal(catatan_baik(2));
    for (std::uint64_t seed = 1; seed <= 100; ++seed) {
        random_source acak(seed);
        const std::vector<std::string> urutan = lima_soal(acak, berkas);
        EXPECT_NE(urutan[0], urutan[1]) << "seed " << seed;
        for (const std::string& k : urutan) {
            EXPECT_TRUE(k == "Soal 0" || k == "Soal 1") << k;
        }
    }
}

TEST(pilih_soal_mudah, finds_the_one_askable_record_of_a_long_broken_file) {
    // 100000 records of which only record 3 can be asked: the draw over the whole file nearly always
    // misses, so the quiz has to settle on it some other way.
    std::string teks = "x_x_x_Hanya ini;a;b;c;d";
    for (int k = 4; k < 100000; ++k) {
        teks += "_x";
    }
    const berkas_soal berkas = baca_berkas_soal(teks);
    ASSERT_EQ(berkas.soal.size(), 1u);
    random_source acak(7);
    EXPECT_EQ(lima_soal(acak, berkas), std::vector<std::string>(5, "Hanya ini"));
}

} // namespace
} // namespace kr
