// The high scores in the real game: the headless executable over a pipe, against a real kenal-rupiah-skor,
// against the server the game starts for itself, and against a server that never answers.
#include "tests/scores/server_tertahan.h"
#include "tests/server/raw_http.h"
#include "tests/support/percakapan.h"
#include "tests/support/proses.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace kr::testing {
namespace {

const std::string folder_bin = KR_BINARY_DIR;
const std::string panel = "Canvas/hasil_akhir/panel_skor";
const std::string simpan = panel + "/simpan";

constexpr const char* pesan_dipakai =
    "Nama tidak tersedia / telah digunakan oleh orang lain, silahkan gunakan nama "
    "anda sebelumnya atau buat nama baru";
constexpr const char* pesan_gagal =
    "Gagal menyimpan skor\npastikan anda memiliki koneksi internet untuk menyimpan skor";

// kenal-rupiah-skor on a port of its own, with its database in `db` and its database secret beside it;
// given a log file, it writes its access log there, after the extra arguments.
class server_skor {
  public:
    explicit server_skor(const std::string& db, const std::string& log = "",
                         const std::vector<std::string>& tambahan = {})
        : proses_(argumen(db, log, tambahan), {},
                  log.empty() ? proses::galat::diwarisi : proses::galat::berkas, log) {
        const std::string baris = proses_.baris();
        const std::string awal = "listening on ";
        if (!baris.starts_with(awal)) {
            throw std::runtime_error("unexpected first line: " + baris);
        }
        alamat_ = baris.substr(awal.size());
        port_ = std::stoi(alamat_.substr(alamat_.rfind(':') + 1));
        std::ifstream(db + ".secret") >> rahasia_;
    }
    const std::string& alamat() const { return alamat_; }
    int port() const { return port_; }
    std::string get(const std::string& target) const { return http(port_, "GET", target).body; }
    // A PUT with the database secret, as a teacher fills a table the rules let no game write whole.
    int tulis_dengan_rahasia(const std::string& target, const std::string& isi) const {
        return http(port_, "PUT", target + "?auth=" + rahasia_, isi).status;
    }
    void hentikan() { proses_.hentikan(); }

  private:
    static std::vector<std::string> argumen(const std::string& db, const std::string& log,
                                            const std::vector<std::string>& tambahan) {
        std::vector<std::string> a{folder_bin + "/kenal-rupiah-skor", "--db", db, "--secret-file",
                                   db + ".secret"};
        if (log.empty()) {
            a.push_back("--quiet");
        }
        a.insert(a.end(), tambahan.begin(), tambahan.end());
        return a;
    }
    proses proses_;
    std::string alamat_;
    std::string rahasia_;
    int port_ = 0;
};

// The requests of an access log, "GET /skor_kuis.json 200", without the times.
std::vector<std::string> permintaan(const std::filesystem::path& log) {
    std::vector<std::string> baris;
    std::ifstream masuk(log);
    for (std::string b; std::getline(masuk, b);) {
        // "kenal-rupiah-skor: server: 2026-01-01T00:00:00.000Z GET /x.json 200 0.10 ms"
        const std::size_t waktu = b.find("Z ");
        const std::size_t ms = b.rfind(" ms");
        if (waktu != std::string::npos && ms != std::string::npos) {
            const std::string isi = b.substr(waktu + 2);
            baris.push_back(isi.substr(0, isi.rfind(' ', isi.size() - 4)));
        }
    }
    return baris;
}

// One headless run of the game, driven command by command.
class permainan : public percakapan {
  public:
    permainan(const std::string& data, const std::vector<std::string>& tambahan = {},
              const std::vector<std::string>& env = {})
        : percakapan(argumen(data, tambahan), env) {}

    // A quiz with one right answer (5 points) and then five lives lost: the final screen.
    void selesaikan_kuis() {
        lakukan("load kuis");
        lewati_cara_bermain("Canvas");
        const std::string kunci = nilai("get @kuis kuis kunci_jawaban").get<std::string>();
        for (const char* h : {"A", "B", "C", "D"}) {
            if (teks(std::string("Canvas/kuis/") + h + "/label") == kunci) {
                lakukan(std::string("tap Canvas/kuis/") + h);
                break;
            }
        }
        lakukan("wait 0.6");
        for (int i = 0; i < 5; ++i) {
            lakukan("call @kuis kuis kurangi_nyawa 1");
        }
        lakukan("wait 2");
        ASSERT_TRUE(aktif("Canvas/hasil_akhir"));
        ASSERT_EQ(teks("Canvas/hasil_akhir/papan_hasil/skor_akhir"), "5");
    }
    // Types a name on the final screen and saves, then waits until the server's answers are in.
    void simpan_nama(const std::string& nama) {
        lakukan("type " + simpan + "/kotak_nama/isian " + nama);
        lakukan("tap " + simpan + "/tombol_simpan");
        lakukan("settle");
    }

  private:
    static std::vector<std::string> argumen(const std::string& data,
                                            const std::vector<std::string>& tambahan) {
        std::vector<std::string> a{
            folder_bin + "/kenal-rupiah", "--headless", "--script", "-", "--seed", "7", "--data-dir", data};
        a.insert(a.end(), tambahan.begin(), tambahan.end());
        return a;
    }
};

TEST(skor_e2e, saves_refuses_and_fails_as_the_player_sees_it_against_kenal_rupiah_skor) {
    temp_folder data;
    server_skor server((data.path() / "kelas.db").string());
    ASSERT_EQ(
        http(server.port(), "PUT", "/skor_kuis/Ani.json", R"({"userName":"Ani","userScore":90})").status,
        200);
    // The address without its final "/": the game adds it.
    const std::string alamat = server.alamat().substr(0, server.alamat().size() - 1);
    {
        permainan game(data.path().string(), {"--score-url", alamat});
        game.selesaikan_kuis();
        EXPECT_FALSE(game.aktif(simpan + "/riwayat/slot0"));
        // A name someone else has, then names the server refuses as keys: the button stays for the next try.
        game.simpan_nama("Ani");
        EXPECT_EQ(game.teks(simpan + "/notifikasi"), pesan_dipakai);
        for (const char* ditolak : {"Budi/Santoso", "Budi.S"}) {
            game.simpan_nama(ditolak);
            EXPECT_EQ(game.teks(simpan + "/notifikasi"), pesan_gagal) << ditolak;
            EXPECT_FALSE(game.aktif(simpan + "/progress"));
        }
        game.simpan_nama("Budi Santoso");
        EXPECT_TRUE(game.aktif(simpan + "/berhasil"));
        EXPECT_EQ(game.teks(simpan + "/notifikasi"), "Hebat, ini skor terbaik barumu!");
        EXPECT_EQ(game.nilai("get " + simpan + "/tombol_simpan button interactable"), false);
        EXPECT_EQ(server.get("/skor_kuis/Budi%20Santoso.json"),
                  R"({"userName":"Budi Santoso","userScore":5})");

        // The next visit lists the name; a name with blanks and "?" is stored under itself.
        game.selesaikan_kuis();
        EXPECT_TRUE(game.aktif(simpan + "/riwayat/slot0"));
        EXPECT_EQ(game.teks(simpan + "/riwayat/slot0/label"), "Budi Santoso");
        game.simpan_nama("Siapa aku ?");
        EXPECT_TRUE(game.aktif(simpan + "/berhasil"));
        EXPECT_EQ(server.get("/skor_kuis/Siapa%20aku%20%3F.json"),
                  R"({"userName":"Siapa aku ?","userScore":5})");
        EXPECT_EQ(game.nilai("settings")["jml_nama"], 2);

        // The final screen's own ranking, then the high-score scene.
        game.lakukan("tap " + panel + "/tab_peringkat");
        game.lakukan("settle");
        EXPECT_EQ(game.nilai("get " + panel + "/peringkat get_highscore users"),
                  (nlohmann::json{"Ani", "Budi Santoso", "Siapa aku ?"}));
        game.lakukan("load nilai_tertinggi");
        game.lakukan("settle");
        EXPECT_EQ(game.nilai("get Canvas/papan/kuis get_highscore scores"), (nlohmann::json{90, 5, 5}));
        EXPECT_EQ(game.teks("Canvas/papan/kuis/daftar/isi/baris_teratas(Clone)/nama"), "Ani");

        // With the server gone, the write fails.
        server.hentikan();
        game.selesaikan_kuis();
        game.simpan_nama("Budi Santoso");
        EXPECT_EQ(game.teks(simpan + "/notifikasi"), pesan_gagal);
        EXPECT_FALSE(game.aktif(simpan + "/berhasil"));
        EXPECT_EQ(game.selesai(), 0);
    }
}

TEST(skor_e2e, without_an_address_the_game_keeps_its_scores_on_a_server_of_its_own_in_the_data_folder) {
    temp_folder data;
    {
        permainan game(data.path().string());
        // No scores yet: the message and the play button, no refresh.
        game.lakukan("load nilai_tertinggi");
        game.lakukan("settle");
        EXPECT_EQ(game.teks("Canvas/papan/kuis/notifikasi"),
                  "Belum ada nilai tertinggi, mainkan dan menjadi yang pertama");
        EXPECT_TRUE(game.aktif("Canvas/papan/kuis/tombol_main"));
        EXPECT_FALSE(game.aktif("Canvas/papan/kuis/tombol_refresh"));
        game.selesaikan_kuis();
        game.simpan_nama("Citra");
        EXPECT_TRUE(game.aktif(simpan + "/berhasil"));
        EXPECT_EQ(game.selesai(), 0);
    }
    // The table lies in the data folder: a classroom server on that file has the record, and takes more.
    {
        server_skor server((data.path() / "skor.db").string());
        EXPECT_EQ(server.get("/skor_kuis/Citra.json"), R"({"userName":"Citra","userScore":5})");
        std::string tabel = "{";
        for (int i = 0; i < 25; ++i) {
            const std::string nama = "murid" + std::to_string(i);
            tabel += (i ? "," : "") + ("\"" + nama + "\":{\"userName\":\"" + nama + "\",\"userScore\":") +
                     std::to_string((i * 11) % 25 * 4) + "}";
        }
        ASSERT_EQ(server.tulis_dengan_rahasia("/skor_tukar_uang.json", tabel + "}"), 200);
    }
    permainan game(data.path().string());
    game.lakukan("load nilai_tertinggi");
    game.lakukan("tap Canvas/papan/tab_tukar_uang");
    game.lakukan("settle");
    const nlohmann::json isi = game.nilai("dump Canvas/papan/tukar_uang/daftar/isi");
    ASSERT_EQ(isi["children"].size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        const nlohmann::json& baris = isi["children"][i];
        EXPECT_EQ(baris["name"], i == 0 ? "baris_teratas(Clone)" : "baris(Clone)");
        EXPECT_EQ(baris["children"][1]["controls"]["label"]["text"], std::to_string(96 - 4 * i));
    }
    EXPECT_FALSE(game.aktif("Canvas/papan/tukar_uang/notifikasi"));
    EXPECT_EQ(game.selesai(), 0);
}

TEST(skor_e2e, a_broken_skor_db_in_the_data_folder_is_moved_aside_and_a_fresh_table_takes_the_scores) {
    temp_folder data;
    const std::filesystem::path db = data.path() / "skor.db";
    const std::string rusak(3000, '?');
    std::ofstream(db, std::ios::binary) << rusak;
    {
        permainan game(data.path().string());
        game.selesaikan_kuis();
        game.simpan_nama("Dewi");
        EXPECT_TRUE(game.aktif(simpan + "/berhasil"));
        EXPECT_EQ(game.selesai(), 0);
    }
    std::vector<std::filesystem::path> disisihkan;
    for (const auto& entry : std::filesystem::directory_iterator(data.path())) {
        const std::string nama = entry.path().filename().string();
        if (nama.starts_with("skor.db.broken-") && !nama.ends_with("-wal") && !nama.ends_with("-shm")) {
            disisihkan.push_back(entry.path());
        }
    }
    ASSERT_EQ(disisihkan.size(), 1u);
    std::ifstream lama(disisihkan[0], std::ios::binary);
    EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(lama), {}) == rusak);
    server_skor server(db.string());
    EXPECT_EQ(server.get("/skor_kuis/Dewi.json"), R"({"userName":"Dewi","userScore":5})");
}

TEST(skor_e2e, the_panel_reads_ten_records_by_the_index_falls_back_without_it_and_a_best_score_stays) {
    temp_folder data;
    // 14 records; the last places are taken by equal scores, the earlier keys first.
    std::string tabel = "{";
    for (int i = 0; i < 14; ++i) {
        const std::string nama = "murid" + std::to_string(10 + i);
        tabel += (i ? "," : "") + ("\"" + nama + "\":{\"userName\":\"" + nama + "\",\"userScore\":") +
                 std::to_string(i < 6 ? 30 : 100 - i) + "}";
    }
    tabel += "}";
    const nlohmann::json harapan_skor{94, 93, 92, 91, 90, 89, 88, 87, 30, 30};
    const nlohmann::json harapan_nama{"murid16", "murid17", "murid18", "murid19", "murid20",
                                      "murid21", "murid22", "murid23", "murid10", "murid11"};
    const std::filesystem::path aturan = data.path() / "tanpa_indeks.json";
    std::ofstream(aturan) << R"({"rules": {".read": true}})";
    struct kasus {
        const char* nama;
        std::vector<std::string> tambahan;
        std::vector<std::string> permintaan;
    };
    const std::string teratas = "GET /skor_kuis.json?orderBy=%22userScore%22&endAt=2147483647&limitToLast=10";
    const std::string mulai_30 =
        "GET /skor_kuis.json?orderBy=%22userScore%22&endAt=2147483647&startAt=30&limitToFirst=10";
    // The first request is the panel's stream of the same query; the reads follow its first value, or
    // its refusal.
    for (const kasus& k :
         {kasus{"packaged rules", {}, {teratas + " 200", teratas + " 200", mulai_30 + " 200"}},
          kasus{"no index",
                {"--rules", aturan.string()},
                {teratas + " 400", teratas + " 400", "GET /skor_kuis.json 200"}}}) {
        SCOPED_TRACE(k.nama);
        const std::filesystem::path log = data.path() / (std::string(k.nama) + ".log");
        server_skor server((data.path() / (std::string(k.nama) + ".db")).string(), log.string(), k.tambahan);
        ASSERT_EQ(server.tulis_dengan_rahasia("/skor_kuis.json", tabel), 200);
        permainan game(data.path().string(), {"--score-url", server.alamat()});
        game.lakukan("load nilai_tertinggi");
        game.lakukan("settle");
        EXPECT_EQ(game.nilai("get Canvas/papan/kuis get_highscore scores"), harapan_skor);
        EXPECT_EQ(game.nilai("get Canvas/papan/kuis get_highscore users"), harapan_nama);
        EXPECT_EQ(game.teks("Canvas/papan/kuis/daftar/isi/baris_teratas(Clone)/nama"), "murid16");
        EXPECT_EQ(game.selesai(), 0);
        server.hentikan();
        std::vector<std::string> kuis;
        for (const std::string& p : permintaan(log)) {
            if (p.starts_with("GET /skor_kuis")) {
                kuis.push_back(p);
            }
        }
        EXPECT_EQ(kuis, k.permintaan);
    }

    // A record of 140 under a name of this device's history: the quiz's 5 does not replace it.
    server_skor server((data.path() / "terbaik.db").string());
    permainan game(data.path().string(), {"--score-url", server.alamat()});
    game.selesaikan_kuis();
    game.simpan_nama("Budi");
    EXPECT_EQ(game.teks(simpan + "/notifikasi"), "Hebat, ini skor terbaik barumu!");
    ASSERT_EQ(
        http(server.port(), "PUT", "/skor_kuis/Budi.json", R"({"userName":"Budi","userScore":140})").status,
        200);
    game.selesaikan_kuis();
    game.simpan_nama("Budi");
    EXPECT_EQ(game.teks(simpan + "/notifikasi"), "Skor terbaikmu tetap 140");
    EXPECT_FALSE(game.aktif(simpan + "/berhasil"));
    EXPECT_EQ(server.get("/skor_kuis/Budi.json"), R"({"userName":"Budi","userScore":140})");
    EXPECT_EQ(game.selesai(), 0);
}

TEST(skor_e2e, an_open_panel_shows_the_score_a_classmate_saves_on_another_computer_without_a_tap) {
    temp_folder data;
    temp_folder data_teman;
    server_skor server((data.path() / "kelas.db").string());
    for (auto [nama, skor] : {std::pair{"Ani", 50}, {"Budi", 3}}) {
        ASSERT_EQ(
            http(server.port(), "PUT", std::string("/skor_kuis/") + nama + ".json",
                 std::string(R"({"userName":")") + nama + R"(","userScore":)" + std::to_string(skor) + "}")
                .status,
            200);
    }
    permainan papan(data.path().string(), {"--score-url", server.alamat()});
    papan.lakukan("load nilai_tertinggi");
    papan.lakukan("settle");
    EXPECT_EQ(papan.nilai("get Canvas/papan/kuis get_highscore users"), (nlohmann::json{"Ani", "Budi"}));

    // A second game, another process, plays the quiz and saves 5 points.
    {
        permainan teman(data_teman.path().string(), {"--score-url", server.alamat()});
        teman.selesaikan_kuis();
        teman.simpan_nama("Citra");
        EXPECT_EQ(teman.selesai(), 0);
    }
    // The open panel hears of it and loads its rows again by itself.
    papan.lakukan("await");
    EXPECT_EQ(papan.nilai("get Canvas/papan/kuis get_highscore users"),
              (nlohmann::json{"Ani", "Citra", "Budi"}));
    EXPECT_EQ(papan.nilai("get Canvas/papan/kuis get_highscore scores"), (nlohmann::json{50, 5, 3}));
    EXPECT_EQ(papan.teks("Canvas/papan/kuis/daftar/isi/baris(Clone)/nama"), "Citra");
    EXPECT_EQ(papan.selesai(), 0);
}

TEST(skor_e2e, a_server_that_never_answers_gives_the_time_out_messages_after_ten_seconds) {
    temp_folder data;
    server_tertahan diam;
    // The address as a setting in the environment, without its final "/".
    const std::string alamat = diam.alamat().substr(0, diam.alamat().size() - 1);
    permainan game(data.path().string(), {}, {"KENAL_RUPIAH_SCORE_URL=" + alamat});
    game.selesaikan_kuis();
    game.lakukan("type " + simpan + "/kotak_nama/isian Dewi");
    game.lakukan("tap " + simpan + "/tombol_simpan");
    ASSERT_TRUE(diam.tunggu_diterima(1));
    game.lakukan("wait 9.9");
    EXPECT_EQ(game.teks(simpan + "/notifikasi"), "");
    EXPECT_TRUE(game.aktif(simpan + "/progress"));
    game.lakukan("wait 0.2");
    EXPECT_EQ(
        game.teks(simpan + "/notifikasi"),
        "Gagal menyimpan skor\nInternet anda mungkin tidak stabil, silahkan periksa koneksi internet anda");
    EXPECT_FALSE(game.aktif(simpan + "/progress"));

    game.lakukan("load nilai_tertinggi");
    ASSERT_TRUE(diam.tunggu_diterima(2));
    game.lakukan("wait 10.1");
    EXPECT_EQ(
        game.teks("Canvas/papan/kuis/notifikasi"),
        "Gagal memuat data, Internet anda mungkin tidak stabil, silahkan periksa koneksi internet anda");
    EXPECT_TRUE(game.aktif("Canvas/papan/kuis/tombol_refresh"));
    EXPECT_FALSE(game.aktif("Canvas/papan/kuis/progress"));
    EXPECT_EQ(game.selesai(), 0);
}

} // namespace
} // namespace kr::testing
