// The high-score panel on a small scene, against a real score server on 127.0.0.1 (and, for answers the
// score server never gives, a held one).
#include "scores/get_highscore.h"

#include "platform/controls/label.h"

#include "tests/scores/server_tertahan.h"
#include "tests/scores/skor_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kr::testing {
namespace {

constexpr const char* pesan_gagal = "Gagal memuat data, pastikan anda memiliki koneksi internet";
constexpr const char* pesan_lambat =
    "Gagal memuat data, Internet anda mungkin tidak stabil, silahkan periksa koneksi internet anda";
constexpr const char* pesan_kosong = "Belum ada nilai tertinggi, mainkan dan menjadi yang pertama";

constexpr const char* layar_peringkat = R"({"objects": [
    {"name": "Canvas", "children": [
        {"name": "panel", "components": [{"type": "get_highscore", "data_highscore": "skor_kuis",
            "content": "Canvas/panel/isi", "high_template": "$templates/atas", "template": "$templates/baris",
            "tombol_refresh": "Canvas/panel/refresh", "progress": "Canvas/panel/progress",
            "tombol_main": "Canvas/panel/main", "notifikasi": "Canvas/panel/pesan"}],
         "children": [
            {"name": "isi"},
            {"name": "progress", "active": false},
            {"name": "refresh", "active": false},
            {"name": "main", "active": false},
            {"name": "pesan", "active": false, "components": [{"type": "label"}]}]}]}],
  "templates": [
    {"name": "atas", "children": [{"name": "nama", "components": [{"type": "label"}]},
                                  {"name": "skor", "components": [{"type": "label"}]}]},
    {"name": "baris", "children": [{"name": "nama", "components": [{"type": "label"}]},
                                   {"name": "skor", "components": [{"type": "label"}]}]}]})";

// A row as shown: the template it came from, the name and the score.
struct baris {
    std::string asal;
    std::string nama;
    std::string skor;
    bool operator==(const baris&) const = default;
};
std::ostream& operator<<(std::ostream& os, const baris& b) {
    return os << b.asal << " " << b.nama << " " << b.skor;
}

class get_highscore_test : public skor_fixture {
  protected:
    void buka() { load(layar_peringkat); }
    get_highscore& panel() { return comp<get_highscore>("Canvas/panel"); }
    bool aktif(const std::string& jalur) { return at("Canvas/panel/" + jalur).active_self(); }
    std::string pesan() { return comp<label>("Canvas/panel/pesan").text; }
    std::vector<baris> semua_baris() {
        std::vector<baris> hasil;
        const object& isi = at("Canvas/panel/isi");
        for (std::size_t i = 0; i < isi.child_count(); ++i) {
            const object& b = *isi.child(i);
            hasil.push_back({b.name(), b.child(0)->get<label>()->text, b.child(1)->get<label>()->text});
        }
        return hasil;
    }
    // Hides the panel and shows it again in the same step, as the refresh button does.
    void tampil_lagi() {
        at("Canvas/panel").set_active(false);
        at("Canvas/panel").set_active(true);
    }
    // The state after a load that ended with a message.
    void pesan_dengan(const char* teks, bool refresh, bool main) {
        EXPECT_TRUE(aktif("pesan"));
        EXPECT_EQ(pesan(), teks);
        EXPECT_EQ(aktif("refresh"), refresh);
        EXPECT_EQ(aktif("main"), main);
        EXPECT_FALSE(aktif("progress"));
        EXPECT_TRUE(semua_baris().empty());
    }
};

TEST_F(get_highscore_test, a_table_of_25_shows_ten_rows_highest_first_the_first_from_its_own_template) {
    std::string tabel = "{";
    for (int i = 0; i < 25; ++i) {
        const std::string nama = "pemain" + std::to_string(i);
        tabel += (i ? "," : "") + ("\"" + nama + "\":{\"userName\":\"" + nama + "\",\"userScore\":") +
                 std::to_string(i * 37 % 25 * 10) + "}";
    }
    taruh("skor_kuis", tabel + "}");
    // The answer may already have come in the frame that opened the panel; the progress shown while it is
    // awaited is pinned with a server that holds its answer (no_answer_in_ten_seconds_…).
    buka();
    tunggu_jaringan();
    EXPECT_FALSE(aktif("progress"));
    EXPECT_FALSE(aktif("pesan"));
    EXPECT_FALSE(aktif("refresh"));
    EXPECT_FALSE(aktif("main"));
    std::vector<baris> harapan;
    for (int skor = 240; skor >= 150; skor -= 10) {
        // i * 37 % 25 == skor / 10, so i = skor / 10 * 23 % 25 (23 is 37's inverse modulo 25).
        harapan.push_back({harapan.empty() ? "atas(Clone)" : "baris(Clone)",
                           "pemain" + std::to_string(skor / 10 * 23 % 25), std::to_string(skor)});
    }
    EXPECT_EQ(semua_baris(), harapan);
    EXPECT_EQ(panel().users.size(), 10u);
    EXPECT_EQ(panel().scores.front(), 240);
    // The time-out of the finished load was stopped with it.
    step(700);
    EXPECT_FALSE(aktif("pesan"));
}

TEST_F(get_highscore_test, the_rows_come_from_the_index_queries_and_a_refused_query_reads_the_whole_table) {
    using s = server_tertahan;
    auto rekaman = [](const std::string& kunci, int skor) {
        return "\"" + kunci + "\":{\"userName\":\"" + kunci + "\",\"userScore\":" + std::to_string(skor) +
               "}";
    };
    // The ten best, in no order, end with two 50s of the later keys; the start of the 50s holds two of
    // earlier keys, which the whole table would show first.
    std::string sepuluh = "{" + rekaman("k", 50) + "," + rekaman("m", 50);
    for (int i = 0; i < 8; ++i) {
        sepuluh += "," + rekaman("p" + std::to_string(i), 60 + i);
    }
    sepuluh += "}";
    const std::string awal_50 = "{" + rekaman("c", 50) + "," + rekaman("a", 50) + "," + rekaman("k", 50) +
                                "," + rekaman("m", 50) + "," + rekaman("p0", 60) + "}";
    const std::string teratas =
        "GET /skor_kuis.json?orderBy=%22userScore%22&endAt=2147483647&limitToLast=10 ";
    const std::string mulai_50 =
        "GET /skor_kuis.json?orderBy=%22userScore%22&endAt=2147483647&startAt=50&limitToFirst=10 ";
    std::vector<baris> harapan;
    for (int i = 7; i >= 0; --i) {
        harapan.push_back({harapan.empty() ? "atas(Clone)" : "baris(Clone)", "p" + std::to_string(i),
                           std::to_string(60 + i)});
    }
    harapan.push_back({"baris(Clone)", "a", "50"});
    harapan.push_back({"baris(Clone)", "c", "50"});
    struct kasus {
        const char* nama;
        std::vector<std::string> naskah;
        std::vector<std::string> permintaan;
    };
    // The whole table, in key order as a server sends it.
    const std::string tabel = "{" + rekaman("a", 50) + "," + rekaman("c", 50) + "," +
                              sepuluh.substr(1, sepuluh.size() - 2) + "," + rekaman("z", 1) + "}";
    // The first request is the panel's stream of the same query, which a server that does not stream
    // answers as a read: the reads follow.
    for (const kasus& k : {
             kasus{"indexed",
                   {s::jawaban(200, sepuluh), s::jawaban(200, sepuluh), s::jawaban(200, awal_50)},
                   {teratas, teratas, mulai_50}},
             kasus{"no index",
                   {s::jawaban(400, R"({"error":"Index not defined, add \".indexOn\""})"),
                    s::jawaban(400, R"({"error":"Index not defined, add \".indexOn\""})"),
                    s::jawaban(200, tabel)},
                   {teratas, teratas, "GET /skor_kuis.json "}},
             kasus{"second query refused",
                   {s::jawaban(200, sepuluh), s::jawaban(200, sepuluh), s::jawaban(400, R"({"error":"x"})"),
                    s::jawaban(200, tabel)},
                   {teratas, teratas, mulai_50, "GET /skor_kuis.json "}},
         }) {
        SCOPED_TRACE(k.nama);
        server_tertahan naskah(k.naskah);
        rt.services().score_url = naskah.alamat();
        buka();
        tunggu_jaringan();
        EXPECT_EQ(semua_baris(), harapan);
        const std::vector<std::string> masuk = naskah.permintaan();
        ASSERT_EQ(masuk.size(), k.permintaan.size());
        for (std::size_t i = 0; i < masuk.size(); ++i) {
            EXPECT_TRUE(masuk[i].starts_with(k.permintaan[i])) << masuk[i];
        }
    }
}

TEST_F(get_highscore_test, equal_scores_keep_the_order_of_the_body_and_one_record_makes_one_row) {
    taruh("skor_kuis", R"({"a":{"userName":"Ani","userScore":50},"b":{"userName":"Bayu","userScore":70},
                           "c":{"userName":"Citra","userScore":70},"d":{"userName":"Dewi","userScore":20}})");
    buka();
    tunggu_jaringan();
    EXPECT_EQ(semua_baris(), (std::vector<baris>{{"atas(Clone)", "Bayu", "70"},
                                                 {"baris(Clone)", "Citra", "70"},
                                                 {"baris(Clone)", "Ani", "50"},
                                                 {"baris(Clone)", "Dewi", "20"}}));

    taruh("skor_kuis", R"({"Eka":{"userName":"Eka","userScore":123456}})");
    buka();
    tunggu_jaringan();
    EXPECT_EQ(semua_baris(), (std::vector<baris>{{"atas(Clone)", "Eka", "123456"}}));
    EXPECT_FALSE(aktif("pesan"));
}

TEST_F(get_highscore_test, showing_the_panel_again_leaves_exactly_one_set_of_rows) {
    taruh("skor_kuis", R"({"a":{"userName":"Ani","userScore":5},"b":{"userName":"Bayu","userScore":9}})");
    buka();
    tunggu_jaringan();
    ASSERT_EQ(semua_baris().size(), 2u);
    // Twice in one step, and once more while that load is still on its way.
    tampil_lagi();
    tampil_lagi();
    step();
    tampil_lagi();
    tunggu_jaringan();
    EXPECT_EQ(semua_baris(),
              (std::vector<baris>{{"atas(Clone)", "Bayu", "9"}, {"baris(Clone)", "Ani", "5"}}));
}

TEST_F(get_highscore_test, an_empty_table_asks_for_the_first_score) {
    // The server answers "null" for a table without records.
    buka();
    tunggu_jaringan();
    pesan_dengan(pesan_kosong, false, true);

    // A table object without members, or without a record it can show, also offers a refresh.
    for (const char* isi : {"{}", R"({"a":{"userName":"Ani"},"b":{"userName":"Bayu","userScore":1.5}})"}) {
        SCOPED_TRACE(isi);
        server_tertahan tertahan(isi);
        tertahan.lepas();
        rt.services().score_url = tertahan.alamat();
        buka();
        tunggu_jaringan();
        pesan_dengan(pesan_kosong, true, true);
    }
}

TEST_F(get_highscore_test, a_failed_load_or_a_body_that_is_no_table_offers_a_refresh) {
    struct kasus {
        const char* isi;
        int status;
    };
    // A table broken after its first records shows none of them.
    for (const kasus& k :
         {kasus{"<html>Bad gateway</html>", 200}, kasus{"42", 200}, kasus{"{\"a\":", 200},
          kasus{R"({"a":{"userName":"Ani","userScore":5},"b":{"userName":"Bayu","us)", 200},
          kasus{R"([{"userName":"Ani","userScore":5},{"userName":"Bayu","userScore":?}])", 200},
          kasus{R"({"error":"Permission denied"})", 401}}) {
        SCOPED_TRACE(k.isi);
        server_tertahan tertahan(k.isi, k.status);
        tertahan.lepas();
        rt.services().score_url = tertahan.alamat();
        buka();
        tunggu_jaringan();
        pesan_dengan(pesan_gagal, true, false);
    }
    server->stop();
    rt.services().score_url = server->base_address();
    buka();
    tunggu_jaringan();
    pesan_dengan(pesan_gagal, true, false);
}

TEST_F(get_highscore_test, a_key_given_twice_in_the_body_shows_only_its_last_record) {
    // As another server may send it: the first record of "a" would be the best.
    server_tertahan tertahan(R"({"b":{"userName":"Bayu","userScore":50},"a":{"userName":"Ani","userScore":90},
                                 "c":{"userName":"Citra","userScore":50},"a":{"userName":"Ani","userScore":10}})");
    tertahan.lepas();
    rt.services().score_url = tertahan.alamat();
    buka();
    tunggu_jaringan();
    EXPECT_EQ(semua_baris(), (std::vector<baris>{{"atas(Clone)", "Bayu", "50"},
                                                 {"baris(Clone)", "Citra", "50"},
                                                 {"baris(Clone)", "Ani", "10"}}));
}

TEST_F(get_highscore_test, an_array_table_is_read_in_order_without_its_empty_slots) {
    server_tertahan tertahan(
        R"([null,{"userName":"1","userScore":40},{"userName":"2","userScore":90},null,{"userName":"4","userScore":40}])");
    tertahan.lepas();
    rt.services().score_url = tertahan.alamat();
    buka();
    tunggu_jaringan();
    EXPECT_EQ(semua_baris(),
              (std::vector<baris>{
                  {"atas(Clone)", "2", "90"}, {"baris(Clone)", "1", "40"}, {"baris(Clone)", "4", "40"}}));
}

TEST_F(get_highscore_test, no_answer_in_ten_seconds_times_out_and_a_late_table_still_shows) {
    server_tertahan tertahan(R"({"a":{"userName":"Ani","userScore":7}})");
    rt.services().score_url = tertahan.alamat();
    buka();
    const double dibuka = rt.time();
    ASSERT_TRUE(tertahan.tunggu_diterima(1));
    while (rt.time() < dibuka + 9.9) {
        step();
    }
    EXPECT_FALSE(aktif("pesan"));
    EXPECT_TRUE(aktif("progress"));
    step(12);
    EXPECT_TRUE(aktif("pesan"));
    EXPECT_EQ(pesan(), pesan_lambat);
    EXPECT_FALSE(aktif("progress"));
    EXPECT_TRUE(aktif("refresh"));

    tertahan.lepas();
    tunggu_jaringan();
    EXPECT_EQ(semua_baris(), (std::vector<baris>{{"atas(Clone)", "Ani", "7"}}));
    EXPECT_EQ(pesan(), pesan_lambat);
}

TEST_F(get_highscore_test, a_table_that_arrives_after_the_panel_was_hidden_adds_nothing) {
    server_tertahan tertahan(R"({"a":{"userName":"Ani","userScore":7}})");
    rt.services().score_url = tertahan.alamat();
    buka();
    ASSERT_TRUE(tertahan.tunggu_diterima(1));
    at("Canvas/panel").set_active(false);
    // Hiding the panel abandons its request: the client hangs up before the answer.
    EXPECT_EQ(http.pending(), 0u);
    EXPECT_TRUE(tertahan.tunggu_ditinggal(1));
    tertahan.lepas();
    tunggu_jaringan();
    EXPECT_TRUE(semua_baris().empty());
    at("Canvas/panel").set_active(true);
    tunggu_jaringan();
    EXPECT_EQ(semua_baris(), (std::vector<baris>{{"atas(Clone)", "Ani", "7"}}));
}

} // namespace
} // namespace kr::testing
