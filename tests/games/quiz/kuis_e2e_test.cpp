// A whole quiz played against the real game: the headless executable reads driver commands from a pipe and
// answers each with one line, so the test can read the answer key and tap the option that carries it.
#include "tests/support/percakapan.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <string>

namespace kr {
namespace {

using testing::percakapan;

// One conversation with `kenal-rupiah --headless --script -`.
std::vector<std::string> argumen(const std::string& data_dir, int seed) {
    return {std::string(KR_BINARY_DIR) + "/kenal-rupiah",
            "--headless",
            "--script",
            "-",
            "--seed",
            std::to_string(seed),
            "--data-dir",
            data_dir};
}

constexpr std::array<const char*, 4> huruf{"A", "B", "C", "D"};

class main_kuis : public ::testing::Test {
  protected:
    main_kuis() : game_(argumen(data_.path().string(), 2024)) {}

    std::string teks(const std::string& path) { return game_.nilai("text " + path).get<std::string>(); }
    bool aktif(const std::string& path) { return game_.nilai("active " + path).get<bool>(); }
    int nyawa() { return game_.nilai("get Canvas/kuis kuis nyawa").get<int>(); }
    std::string warna_slot_pertama() {
        return game_.nilai("get Canvas/kuis/nyawa/slot0 image color").get<std::string>();
    }
    int terjawab() { return game_.nilai("get Canvas/kuis kuis terjawab").get<int>(); }

    // Taps the option whose text is the key (or, for a wrong answer, the first one whose text is not).
    void jawab(bool benar) {
        const std::string kunci = game_.nilai("get @kuis kuis kunci_jawaban").get<std::string>();
        for (const char* h : huruf) {
            const std::string tombol = std::string("Canvas/kuis/") + h;
            if ((teks(tombol + "/label") == kunci) == benar) {
                game_.lakukan("tap " + tombol);
                return;
            }
        }
        ADD_FAILURE() << "no option fits, key " << kunci;
    }
    // The first n life slots hold their heart, the others are empty.
    void hati_tersisa(int n) {
        const nlohmann::json nyawa = game_.nilai("dump Canvas/kuis/nyawa");
        ASSERT_EQ(nyawa["children"].size(), 4u);
        for (std::size_t slot = 0; slot < 4; ++slot) {
            EXPECT_EQ(nyawa["children"][slot]["children"].size(),
                      slot < static_cast<std::size_t>(n) ? 1u : 0u)
                << "slot " << slot;
        }
    }

    testing::temp_folder data_;
    percakapan game_;
};

TEST_F(main_kuis, a_whole_game_from_the_first_question_to_the_final_screen) {
    game_.lakukan("load kuis");
    EXPECT_TRUE(game_.aktif("Canvas/cara_bermain")) << "a first quiz shows how to play";
    game_.lakukan("tap Canvas/cara_bermain/panel/mulai");
    // Every field of the quiz reads under its own name, as the first question left it.
    auto field = [&](const std::string& nama) { return game_.nilai("get @kuis kuis " + nama); };
    EXPECT_TRUE(field("data_soal").get<std::string>().starts_with("Uang negara Indonesia"));
    EXPECT_FALSE(field("kunci_jawaban").get<std::string>().empty());
    EXPECT_EQ(field("terjawab"), 1);
    EXPECT_EQ(field("skor"), 0);
    EXPECT_EQ(field("nyawa"), 4);
    EXPECT_EQ(field("level_angka"), 1);
    EXPECT_EQ(field("level_uang"), 1);
    EXPECT_EQ(field("skor_inc"), 5);
    EXPECT_EQ(field("soal_terjawab").size(), 1u);
    EXPECT_TRUE(field("last_timer").is_number_unsigned());
    EXPECT_EQ(field("gameover_kondisi"), false);
    EXPECT_EQ(field("level_tinggi"), false);
    EXPECT_EQ(teks("Canvas/hasil_akhir/papan_hasil/skor_akhir"), "0");

    int skor = 0;
    // Answers question n right; `waktu` is what the countdown shows before the tap.
    auto benar = [&](int n, const std::string& waktu) {
        SCOPED_TRACE("question " + std::to_string(n));
        EXPECT_EQ(terjawab(), n);
        EXPECT_EQ(teks("Canvas/kuis/waktu/timer"), waktu);
        jawab(true);
        EXPECT_TRUE(aktif("Canvas/kuis/feed_benar"));
        game_.lakukan("wait 0.6");
        skor += n <= 5 ? 5 : 15;
        EXPECT_EQ(teks("Canvas/kuis/nilai/skor"), std::to_string(skor));
        game_.lakukan("tap #lanjut");
        EXPECT_FALSE(aktif("Canvas/kuis/feed_benar"));
    };
    for (int n = 1; n <= 16; ++n) {
        benar(n, n <= 5 ? "00 : 30" : "00 : 59");
        const std::string soal = teks("Canvas/kuis/papan_soal/soal");
        if (n + 1 >= 15 && soal.find(" membeli ") != std::string::npos) {
            EXPECT_NE(soal.find(" dan harga 1 "), std::string::npos) << soal;
        }
    }
    EXPECT_EQ(skor, 25 + 11 * 15);

    // Loss 1: a wrong answer.
    jawab(false);
    EXPECT_TRUE(aktif("Canvas/kuis/feed_salah"));
    EXPECT_EQ(nyawa(), 3);
    hati_tersisa(3);
    EXPECT_EQ(warna_slot_pertama(), "#ffffffff") << "still a heart to spare";
    game_.lakukan("tap #lanjut");
    // Loss 2: the countdown runs out, and the next question comes by itself.
    game_.lakukan("wait 59.5");
    EXPECT_EQ(nyawa(), 2);
    EXPECT_EQ(terjawab(), 19);
    EXPECT_EQ(teks("Canvas/kuis/waktu/timer"), "00 : 00");
    hati_tersisa(2);
    // A second after the expiry the new countdown takes the display over.
    game_.lakukan("wait 0.6");
    benar(19, "00 : 58");
    // Losses 3 and 4; with no heart left the game goes on.
    jawab(false);
    game_.lakukan("tap #lanjut");
    game_.lakukan("wait 59.5");
    EXPECT_EQ(nyawa(), 0);
    hati_tersisa(0);
    // The last chance shows: the first empty outline glows red (and shakes).
    EXPECT_NE(warna_slot_pertama(), "#ffffffff");
    EXPECT_TRUE(aktif("Canvas/kuis"));
    game_.lakukan("wait 0.6");
    benar(22, "00 : 58");
    // Loss 5: the final screen follows a second later, with the score.
    jawab(false);
    game_.lakukan("wait 0.5");
    EXPECT_TRUE(aktif("Canvas/kuis"));
    game_.lakukan("wait 0.6");
    EXPECT_FALSE(aktif("Canvas/kuis"));
    EXPECT_TRUE(aktif("Canvas/hasil_akhir"));
    EXPECT_EQ(teks("Canvas/hasil_akhir/papan_hasil/skor_akhir"), std::to_string(skor));
    EXPECT_EQ(skor, 25 + 13 * 15);
}

} // namespace
} // namespace kr
