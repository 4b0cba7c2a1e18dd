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
    EXPECT_EQ(pesan(), "");
    EXPECT_EQ(di_server("skor_kuis/Budi%20Santoso"), R"({"userName":"Budi Santoso","userScore":120})");
    EXPECT_EQ(isi_riwayat(), std::vector<std::string>{"Budi Santoso"});
    // The time-out of the finished save was stopped with it.
    step(700);
    EXPECT_EQ(pesan(), "");

    // The list is built when the screen starts: the next visit shows the name, and a tap on it fills the
    // input.
    buka();
    EXPECT_TRUE(aktif("riwayat/slot0"));
    EXPECT_EQ(comp<label>("Canvas/layar/riwayat/slot0/label").text, "Budi Santoso");
    EXPECT_FALSE(aktif("riwayat/slot1"));
    penyimpan().select_name(&comp<label>("Canvas/layar/riwayat/slot0/label"));
    EXPECT_EQ(comp<input_field>("Canvas/layar/nama").text, "Budi Santoso");
}

TEST_F(simpan_skor_test, a_name_from_the_history_is_written_at_once_even_over_a_higher_score) {
    riwayat({"Ani"});
    taruh("skor_kuis/Ani", R"({"userName":"Ani","userScore":500})");
    buka("70");
    simpan("Ani");
    tunggu_jaringan();
    // No look-up: the record that was there would have refused a new name.
    EXPECT_TRUE(aktif("berhasil"));
    EXPECT_EQ(pesan(), "");
    EXPECT_EQ(di_server("skor_kuis/Ani"), R"({"userName":"Ani","userScore":70})");
    EXPECT_EQ(isi_riwayat(), std::vector<std::string>{"Ani"});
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

TEST_F(simpan_skor_test, leaving_the_screen_abandons_the_save_it_was_waiting_for) {
    server_tertahan tertahan("null");
    rt.services().score_url = tertahan.alamat();
    buka();
    simpan("Fajar");
    ASSERT_TRUE(tertahan.tunggu_diterima(1));
    load(canvas_scene(""), "lain");
    // The look-up is taken off the connection: no write follows it and the name joins no history.
    EXPECT_EQ(http.pending(), 0u);
    EXPECT_TRUE(tertahan.tunggu_ditinggal(1));
    EXPECT_EQ(tertahan.diterima(), 1);
    EXPECT_TRUE(isi_riwayat().empty());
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
