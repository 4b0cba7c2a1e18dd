// The score saver on a small final screen, against a real score server on 127.0.0.1.
#include "scores/simpan_skor.h"

#include "core/kunci_setelan.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"

#include "tests/scores/server_tertahan.h"
#include "tests/scores/skor_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace kr::testing {
namespace {

constexpr const char* pesan_dipakai =
    "Nama tidak tersedia / telah digunakan oleh orang lain, silahkan gunakan nama "
    "anda sebelumnya atau buat nama baru";
constexpr const char* pesan_gagal =
    "Gagal menyimpan skor\npastikan anda memiliki koneksi internet untuk menyimpan skor";
constexpr const char* pesan_terbaik_baru = "Hebat, ini skor terbaik barumu!";
constexpr const char* pesan_terbaik_tetap = "Skor terbaikmu tetap ";
constexpr const char* pesan_lambat =
    "Gagal menyimpan skor\nInternet anda mungkin tidak stabil, silahkan periksa koneksi internet anda";

std::string layar_simpan(const std::string& skor_akhir = "120") {
    return canvas_scene(R"(
        {"name": "layar", "rect": {"size": [440, 640]},
         "components": [{"type": "simpan_skor", "nama_game": "skor_kuis", "input_nama": "Canvas/layar/nama",
                         "parent_history": "Canvas/layar/riwayat", "notifikasi_berhasil": "Canvas/layar/berhasil",
                         "notifikasi": "Canvas/layar/pesan", "skor_akhir": "Canvas/layar/skor",
                         "progress": "Canvas/layar/progress", "tombol_simpan_skor": "Canvas/layar/tombol"}],
         "children": [
            {"name": "nama", "rect": {"size": [300, 60]}, "components": [{"type": "input_field"}]},
            {"name": "riwayat", "children": [
                {"name": "slot0", "children": [{"name": "label", "components": [{"type": "label"}]}]},
                {"name": "slot1", "children": [{"name": "label", "components": [{"type": "label"}]}]},
                {"name": "slot2", "children": [{"name": "label", "components": [{"type": "label"}]}]}]},
            {"name": "berhasil", "active": false},
            {"name": "pesan", "components": [{"type": "label", "text": "pesan lama"}]},
            {"name": "skor", "components": [{"type": "label", "text": ")" +
                        skor_akhir + R"("}]},
            {"name": "progress", "active": false},
            {"name": "tombol", "position": [0, -200], "rect": {"size": [200, 80]},
             "components": [{"type": "button", "on_click": [
                {"target": "Canvas/layar", "component": "simpan_skor", "operation": "save_score"}]}]}]})");
}

class simpan_skor_test : public skor_fixture {
  protected:
    void buka(const std::string& skor_akhir = "120") { load(layar_simpan(skor_akhir)); }
    simpan_skor& penyimpan() { return comp<simpan_skor>("Canvas/layar"); }
    void simpan(const std::string& nama) {
        comp<input_field>("Canvas/layar/nama").set_text(nama);
        tap("Canvas/layar/tombol");
    }
    std::string pesan() { return comp<label>("Canvas/layar/pesan").text; }
    bool aktif(const std::string& jalur) { return at("Canvas/layar/" + jalur).active_self(); }
    bool tombol_aktif() { return comp<button>("Canvas/layar/tombol").interactable; }
    void riwayat(std::initializer_list<const char*> nama) {
        std::int32_t i = 0;
        for (const char* n : nama) {
            store.write_text(kunci_setelan::nama(i++), n);
        }
        store.write_int(kunci_setelan::jml_nama, i);
    }
    std::vector<std::string> isi_riwayat() const {
        std::vector<std::string> nama;
        for (std::int32_t i = 0; i < store.read_int(kunci_setelan::jml_nama); ++i) {
            nama.push_back(store.read_text(kunci_setelan::nama(i)));
        }
        return nama;
    }
};

TEST_F(simpan_skor_test, a_new_name_on_a_fresh_device_is_checked_written_and_listed_at_the_next_visit) {
    buka();
    for (const char* slot : {"slot0", "slot1", "slot2"}) {
        EXPECT_FALSE(aktif(std::string("riwayat/") + slot)) << slot;
    }
    // The answers may already have come in the frames of the press; the progress shown while they are
    // awaited is pinned with a server that holds its answer (no_answer_in_ten_seconds_…).
    simpan("Budi Santoso");
    EXPECT_EQ(simpan_skor::playerName, "Budi Santoso");
    EXPECT_EQ(simpan_skor::playerScore, 120);
    tunggu_jaringan();
    EXPECT_TRUE(aktif("berhasil"));
    EXPECT_FALSE(aktif("progress"));
    EXPECT_FALSE(tombol_aktif());
    // A name's first record is its best so far.
    EXPECT_EQ(pesan(), pesan_terbaik_baru);
    EXPECT_EQ(di_server("skor_kuis/Budi%20Santoso"), R"({"userName":"Budi Santoso","userScore":120})");
    EXPECT_EQ(isi_riwayat(), std::vector<std::string>{"Budi Santoso"});
    // The time-out of the finished save was stopped with it.
    step(700);
    EXPECT_EQ(pesan(), pesan_terbaik_baru);

    // The list is built when the screen starts: the next visit shows the name, and a tap on it fills the
    // input.
    buka();
    EXPECT_TRUE(aktif("riwayat/slot0"));
    EXPECT_EQ(comp<label>("Canvas/layar/riwayat/slot0/label").text, "Budi Santoso");
    EXPECT_FALSE(aktif("riwayat/slot1"));
    penyimpan().select_name(&comp<label>("Canvas/layar/riwayat/slot0/label"));
    EXPECT_EQ(comp<input_field>("Canvas/layar/nama").text, "Budi Santoso");
}

TEST_F(simpan_skor_test, a_name_from_the_history_keeps_its_best_score_and_the_child_is_told_which) {
    struct kasus {
        const char* tersimpan;
        const char* skor;
        const char* sesudah;
        bool baru;
    };
    for (const kasus& k :
         {kasus{R"({"userName":"Ani","userScore":500})", "70", "500", false},
          kasus{R"({"userName":"Ani","userScore":500})", "500", "500", false},
          kasus{R"({"userName":"Ani","userScore":500})", "900", "900", true},
          kasus{R"({"userName":"Ani","userScore":"lima"})", "70", "70", true}, kasus{"", "70", "70", true}}) {
        SCOPED_TRACE(std::string(k.tersimpan) + " then " + k.skor);
        riwayat({"Ani"});
        if (*k.tersimpan != '\0') {
            taruh("skor_kuis/Ani", k.tersimpan);
        } else {
            hapus("skor_kuis/Ani");
        }
        buka(k.skor);
        simpan("Ani");
        tunggu_jaringan();
        EXPECT_EQ(di_server("skor_kuis/Ani"),
                  std::string(R"({"userName":"Ani","userScore":)") + k.sesudah + "}");
        EXPECT_EQ(pesan(), k.baru ? pesan_terbaik_baru : std::string(pesan_terbaik_tetap) + k.sesudah);
        EXPECT_EQ(aktif("berhasil"), k.baru);
        EXPECT_FALSE(aktif("progress"));
        EXPECT_FALSE(tombol_aktif());
        EXPECT_EQ(isi_riwayat(), std::vector<std::string>{"Ani"});
    }
}

TEST_F(simpan_skor_test, a_record_written_between_the_read_and_the_write_is_compared_again) {
    using s = server_tertahan;
    const std::string lama = R"({"userName":"Ani","userScore":100})";
    struct kasus {
        const char* nama;
        std::vector<std::string> naskah;
        std::vector<std::string> kepala_tulis;
        std::string pesan;
        bool ditulis;
    };
    const std::string lebih_tinggi = R"({"userName":"Ani","userScore":130})";
    const std::string lebih_rendah = R"({"userName":"Ani","userScore":110})";
    for (const kasus& k : {
             // The record became 130 meanwhile: 120 is no new best, nothing more is sent.
             kasus{"higher meanwhile",
                   {s::jawaban(200, lama, "\"e1\""), s::jawaban(412, lebih_tinggi, "\"e2\"")},
                   {"if-match: \"e1\""},
                   std::string(pesan_terbaik_tetap) + "130",
                   false},
             // It became 110: the write is tried again on the newer record.
             kasus{"lower meanwhile",
                   {s::jawaban(200, lama, "\"e1\""), s::jawaban(412, lebih_rendah, "\"e2\""),
                    s::jawaban(200, "{}")},
                   {"if-match: \"e1\"", "if-match: \"e2\""},
                   pesan_terbaik_baru,
                   true},
             // A server without ETags: read, compare, then a plain write.
             kasus{"no etag", {s::jawaban(200, lama), s::jawaban(200, "{}")}, {""}, pesan_terbaik_baru, true},
         }) {
        SCOPED_TRACE(k.nama);
        server_tertahan naskah(k.naskah);
        rt.services().score_url = naskah.alamat();
        riwayat({"Ani"});
        buka("120");
        simpan("Ani");
        tunggu_jaringan();
        const std::vector<std::string> masuk = naskah.permintaan();
        ASSERT_EQ(masuk.size(), k.kepala_tulis.size() + 1);
        EXPECT_THAT(masuk[0], ::testing::StartsWith("GET /skor_kuis/Ani.json "));
        EXPECT_THAT(masuk[0], ::testing::HasSubstr("X-Firebase-ETag: true\r\n"));
        for (std::size_t i = 0; i < k.kepala_tulis.size(); ++i) {
            EXPECT_THAT(masuk[i + 1], ::testing::StartsWith("PUT /skor_kuis/Ani.json "));
            EXPECT_THAT(masuk[i + 1], ::testing::EndsWith(R"({"userName":"Ani","userScore":120})"));
            if (k.kepala_tulis[i].empty()) {
                EXPECT_THAT(masuk[i + 1], ::testing::Not(::testing::HasSubstr("if-match")));
            } else {
                EXPECT_THAT(masuk[i + 1], ::testing::HasSubstr(k.kepala_tulis[i] + "\r\n"));
            }
        }
        EXPECT_EQ(pesan(), k.pesan);
        EXPECT_EQ(aktif("berhasil"), k.ditulis);
    }
}

TEST_F(simpan_skor_test, a_new_name_taken_between_the_read_and_the_write_is_refused) {
    using s = server_tertahan;
    server_tertahan naskah({s::jawaban(200, "null", "\"kosong\""),
                            s::jawaban(412, R"({"userName":"Budi","userScore":900})", "\"e2\"")});
    rt.services().score_url = naskah.alamat();
    buka();
    simpan("Budi");
    tunggu_jaringan();
    ASSERT_EQ(naskah.diterima(), 2);
    EXPECT_THAT(naskah.permintaan()[1], ::testing::HasSubstr("if-match: \"kosong\"\r\n"));
    EXPECT_EQ(pesan(), pesan_dipakai);
    EXPECT_FALSE(aktif("berhasil"));
    EXPECT_TRUE(isi_riwayat().empty());
}

TEST_F(simpan_skor_test, a_new_name_with_a_record_elsewhere_is_refused_and_nothing_is_written) {
    // Differing from a history name only in letter case makes a new name.
    riwayat({"budi"});
    taruh("skor_kuis/Budi", R"({"userName":"Budi","userScore":500})");
    buka();
    simpan("Budi");
    tunggu_jaringan();
    EXPECT_EQ(pesan(), pesan_dipakai);
    EXPECT_FALSE(aktif("progress"));
    EXPECT_FALSE(aktif("berhasil"));
    EXPECT_TRUE(tombol_aktif());
    EXPECT_EQ(di_server("skor_kuis/Budi"), R"({"userName":"Budi","userScore":500})");
    EXPECT_EQ(isi_riwayat(), std::vector<std::string>{"budi"});
}

TEST_F(simpan_skor_test, nothing_is_sent_without_a_name_or_without_a_final_score) {
    struct kasus {
        const char* nama;
        const char* skor_akhir;
        const char* pesan;
    };
    for (const kasus& k : {kasus{"", "120", "Nama tidak boleh kosong"}, kasus{"Budi", "", ""},
                           kasus{"Budi", "12a", ""}, kasus{"Budi", "99999999999", ""}}) {
        SCOPED_TRACE(std::string(k.nama) + " / " + k.skor_akhir);
        buka(k.skor_akhir);
        simpan(k.nama);
        EXPECT_EQ(pesan(), k.pesan);
        EXPECT_EQ(http.pending(), 0u);
        EXPECT_FALSE(aktif("progress"));
        EXPECT_TRUE(tombol_aktif());
    }
    EXPECT_EQ(di_server("skor_kuis"), "null");
}

TEST_F(simpan_skor_test, names_are_used_as_typed_and_a_name_the_server_refuses_fails_the_write) {
    buka();
    // Blanks only, and a question mark: stored under the name itself.
    simpan("   ");
    tunggu_jaringan();
    EXPECT_TRUE(aktif("berhasil"));
    EXPECT_EQ(di_server("skor_kuis/%20%20%20"), R"({"userName":"   ","userScore":120})");
    buka();
    simpan("Siapa aku?");
    tunggu_jaringan();
    EXPECT_TRUE(aktif("berhasil"));
    EXPECT_EQ(di_server("skor_kuis/Siapa%20aku%3F"), R"({"userName":"Siapa aku?","userScore":120})");

    for (const char* ditolak : {"a.b", "x/y", "[1]", "#1"}) {
        SCOPED_TRACE(ditolak);
        buka();
        simpan(ditolak);
        tunggu_jaringan();
        EXPECT_EQ(pesan(), pesan_gagal);
        EXPECT_FALSE(aktif("progress"));
        EXPECT_FALSE(aktif("berhasil"));
        EXPECT_TRUE(tombol_aktif());
    }
    EXPECT_EQ(isi_riwayat(), (std::vector<std::string>{"   ", "Siapa aku?"}));
    EXPECT_EQ(
        di_server("skor_kuis"),
        R"({"   ":{"userName":"   ","userScore":120},"Siapa aku?":{"userName":"Siapa aku?","userScore":120}})");
}

TEST_F(simpan_skor_test, a_stopped_server_fails_the_write_for_new_and_known_names) {
    riwayat({"Ani"});
    server->stop();
    for (const char* nama : {"Ani", "Budi"}) {
        SCOPED_TRACE(nama);
        buka();
        simpan(nama);
        tunggu_jaringan();
        EXPECT_EQ(pesan(), pesan_gagal);
        EXPECT_FALSE(aktif("progress"));
        EXPECT_TRUE(tombol_aktif());
    }
    EXPECT_EQ(isi_riwayat(), std::vector<std::string>{"Ani"});
}

TEST_F(simpan_skor_test, no_answer_in_ten_seconds_times_out_and_a_late_answer_still_saves) {
    server_tertahan tertahan("null");
    rt.services().score_url = tertahan.alamat();
    buka();
    simpan("Citra");
    const double ditekan = rt.time();
    ASSERT_TRUE(tertahan.tunggu_diterima(1));
    while (rt.time() < ditekan + 9.9) {
        step();
    }
    EXPECT_EQ(pesan(), "");
    EXPECT_TRUE(aktif("progress"));
    step(12);
    EXPECT_EQ(pesan(), pesan_lambat);
    EXPECT_FALSE(aktif("progress"));
    EXPECT_TRUE(tombol_aktif());

    // The look-up answers "null", then the write succeeds: the notice shows under the time-out message.
    tertahan.lepas();
    tunggu_jaringan();
    EXPECT_EQ(tertahan.diterima(), 2);
    EXPECT_TRUE(aktif("berhasil"));
    EXPECT_FALSE(tombol_aktif());
    EXPECT_EQ(pesan(), pesan_lambat);
    EXPECT_EQ(isi_riwayat(), std::vector<std::string>{"Citra"});
}

TEST_F(simpan_skor_test, two_presses_before_the_answers_each_save_under_their_own_name_once) {
    buka();
    auto& input = comp<input_field>("Canvas/layar/nama");
    input.set_text("Dewi");
    penyimpan().save_score();
    input.set_text("Eka");
    penyimpan().save_score();
    input.set_text("Eka");
    penyimpan().save_score();
    EXPECT_EQ(http.pending(), 3u);
    tunggu_jaringan();
    EXPECT_EQ(di_server("skor_kuis/Dewi"), R"({"userName":"Dewi","userScore":120})");
    EXPECT_EQ(di_server("skor_kuis/Eka"), R"({"userName":"Eka","userScore":120})");
    // The two writes may finish in either order; the name saved twice is listed once.
    EXPECT_THAT(isi_riwayat(), ::testing::UnorderedElementsAre("Dewi", "Eka"));
    EXPECT_TRUE(aktif("berhasil"));
}

TEST_F(simpan_skor_test, an_answer_after_the_screen_is_gone_still_finishes_the_save) {
    buka();
    simpan("Fajar");
    load(canvas_scene(""), "lain");
    tunggu_jaringan();
    EXPECT_EQ(di_server("skor_kuis/Fajar"), R"({"userName":"Fajar","userScore":120})");
    EXPECT_EQ(isi_riwayat(), std::vector<std::string>{"Fajar"});

    // Every answer held until the screen is gone: the look-up's answer still leads to the write, and the
    // name joins the history.
    server_tertahan tertahan("null");
    rt.services().score_url = tertahan.alamat();
    load(layar_simpan());
    simpan("Gita");
    ASSERT_TRUE(tertahan.tunggu_diterima(1));
    load(canvas_scene(""), "lain");
    tertahan.lepas();
    tunggu_jaringan();
    ASSERT_EQ(tertahan.diterima(), 2);
    const std::string tulis = tertahan.permintaan()[1];
    EXPECT_THAT(tulis, ::testing::StartsWith("PUT /skor_kuis/Gita.json"));
    EXPECT_THAT(tulis, ::testing::EndsWith(R"({"userName":"Gita","userScore":120})"));
    EXPECT_EQ(isi_riwayat(), (std::vector<std::string>{"Fajar", "Gita"}));
}

TEST_F(simpan_skor_test, with_more_names_than_slots_the_oldest_fill_the_slots) {
    riwayat({"n0", "n1", "n2", "n3", "n4"});
    buka();
    for (int i = 0; i < 3; ++i) {
        const std::string slot = "riwayat/slot" + std::to_string(i);
        EXPECT_TRUE(aktif(slot));
        EXPECT_EQ(comp<label>("Canvas/layar/" + slot + "/label").text, "n" + std::to_string(i));
    }
    // A name beyond the slots is still known: it is written without a look-up.
    taruh("skor_kuis/n4", R"({"userName":"n4","userScore":1})");
    simpan("n4");
    tunggu_jaringan();
    EXPECT_TRUE(aktif("berhasil"));
    EXPECT_EQ(di_server("skor_kuis/n4"), R"({"userName":"n4","userScore":120})");
}

} // namespace
} // namespace kr::testing
