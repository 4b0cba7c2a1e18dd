// The real game, headless, with a data folder of its own: a rewarded video watched to the end opens a
// five-minute window without ads that outlasts a restart; a video closed early, a run whose loads all fail
// and a run without a network; banners and the interstitial around the games.
#include "core/kunci_setelan.h"
#include "platform/device/date_time_text.h"
#include "platform/settings/settings_store.h"

#include "tests/support/jalankan_game.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace kr::testing {
namespace {

using std::chrono::system_clock;
using ::testing::HasSubstr;

// Script lines whose answers a test reads, by the number it gets back.
class naskah {
  public:
    naskah& operator<<(std::string line) {
        lines_.push_back(std::move(line));
        return *this;
    }
    std::size_t tanya(std::string line) {
        lines_.push_back(std::move(line));
        return lines_.size();
    }
    const std::vector<std::string>& lines() const { return lines_; }

  private:
    std::vector<std::string> lines_;
};

// From the opening to the menu with its first-run panel closed: six frames.
naskah ke_menu() {
    naskah n;
    n << "load opening"
      << "frames 2"
      << "load main"
      << "tap Canvas/informasi/panel/tombol_main";
    return n;
}

// The same, and the first video loaded.
naskah ke_menu_dengan_video() {
    naskah n = ke_menu();
    n << "wait 1";
    return n;
}

// The game is over: the final screen shows.
void habiskan_nyawa(naskah& n, const std::string& komponen) {
    for (int i = 0; i < 5; ++i) {
        n << "call @" + komponen + " " + komponen + " kurangi_nyawa 0";
    }
    n << "wait 2";
}

hasil_game periksa(const naskah& n, const std::filesystem::path& data,
                   const std::vector<std::string>& opsi = {}) {
    hasil_game h = jalankan_game(n.lines(), data, opsi);
    EXPECT_EQ(h.status, 0) << h.galat;
    EXPECT_EQ(h.baris.size(), n.lines().size()) << h.galat;
    return h;
}

const nlohmann::json tanpa_gambar = nlohmann::json::array();

TEST(iklan_e2e, a_watched_video_gives_five_minutes_without_ads_that_last_across_a_restart) {
    temp_folder data;
    naskah a = ke_menu();
    a << "call #myads myads reqbanner"
      << "call #myads myads showbanner";
    // The video starts in frame 240, four seconds into the run (the menu's first frames, then these), so
    // its reward comes at nine seconds on the whole second, where the window's end is written.
    a << "frames 232";
    const auto banner_ada = a.tanya("active sdk_iklan/banner");
    a << "tap Canvas/bawah/tawaran_video";
    const auto video_ada = a.tanya("active sdk_iklan/rewarded_video");
    a << "frames 300";
    const auto setelan = a.tanya("settings");
    const auto hadiah = a.tanya("active Canvas/panel_hadiah");
    const auto gagal = a.tanya("active Canvas/panel_gagal");
    const auto gambar = a.tanya("dump sdk_iklan");
    a << "wait 1";
    const auto baris = a.tanya("text Canvas/bawah/jeda_iklan/label");
    const auto tawaran = a.tanya("active Canvas/bawah/tawaran_video");
    // No trigger acts in a game during the window: no banner, and no interstitial after its final screen.
    a << "load kuis"
      << "tap Canvas/cara_bermain/panel/mulai"
      << "wait 1";
    const auto gambar_kuis = a.tanya("dump sdk_iklan");
    habiskan_nyawa(a, "kuis");
    const auto akhir = a.tanya("active Canvas/hasil_akhir");
    a << "tap Canvas/hasil_akhir/papan_hasil/menu"
      << "frames 2";
    const auto gambar_menu = a.tanya("dump sdk_iklan");
    const auto scene = a.tanya("scene");

    const auto sebelum = system_clock::now();
    const hasil_game h = periksa(a, data.path());
    const auto sesudah = system_clock::now();
    EXPECT_EQ(h.jawaban(banner_ada), true);
    EXPECT_EQ(h.jawaban(video_ada), true);
    const nlohmann::json s = h.jawaban(setelan);
    EXPECT_EQ(s.value("ads", -1), 1);
    // The reward came nine seconds into the run on the game's clock, and its end five minutes after that.
    const auto ujung = parse_utc_date_time(s.value("limit_time", std::string()));
    ASSERT_TRUE(ujung.has_value()) << s.dump();
    using std::chrono::floor;
    using std::chrono::seconds;
    EXPECT_GE(*ujung, floor<seconds>(sebelum) + seconds(300 + 9));
    EXPECT_LE(*ujung, floor<seconds>(sesudah) + seconds(300 + 9));
    EXPECT_EQ(h.jawaban(hadiah), true);
    EXPECT_EQ(h.jawaban(gagal), false);
    EXPECT_EQ(h.jawaban(gambar).value("children", nlohmann::json()), tanpa_gambar)
        << "the banner was not taken away";
    EXPECT_EQ(h.jawaban(baris), "Iklan akan muncul kembali dalam 0 hari,  00 : 04 : 59");
    EXPECT_EQ(h.jawaban(tawaran), false);
    EXPECT_EQ(h.jawaban(gambar_kuis).value("children", nlohmann::json()), tanpa_gambar);
    EXPECT_EQ(h.jawaban(akhir), true);
    EXPECT_EQ(h.jawaban(gambar_menu).value("children", nlohmann::json()), tanpa_gambar);
    EXPECT_EQ(h.jawaban(scene), "main");

    // A new run with the same data: the window goes on, and ends five minutes after the reward.
    naskah b;
    b << "load opening"
      << "frames 2";
    const auto masih = b.tanya("settings");
    b << "load main"
      << "frames 2";
    const auto jeda = b.tanya("active Canvas/bawah/jeda_iklan");
    b << "wait 290";
    const auto hampir = b.tanya("settings");
    b << "wait 30";
    const auto habis = b.tanya("settings");
    const auto tawaran_lagi = b.tanya("active Canvas/bawah/tawaran_video");
    const hasil_game k = periksa(b, data.path());
    EXPECT_EQ(k.jawaban(masih).value("ads", -1), 1);
    EXPECT_EQ(k.jawaban(jeda), true);
    EXPECT_EQ(k.jawaban(hampir).value("ads", -1), 1);
    EXPECT_EQ(k.jawaban(habis).value("ads", -1), 0);
    EXPECT_EQ(k.jawaban(habis).value("limit_time", std::string()), s.value("limit_time", std::string()));
    EXPECT_EQ(k.jawaban(tawaran_lagi), true);
}

TEST(iklan_e2e, a_window_that_ended_while_the_game_was_closed_ends_in_the_first_frame) {
    temp_folder data;
    {
        settings_store store(data.path());
        store.write_int(kunci_setelan::ads, 1);
        store.write_text(kunci_setelan::limit_time,
                         format_utc_date_time(std::chrono::floor<std::chrono::seconds>(system_clock::now()) -
                                              std::chrono::minutes(10)));
    }
    naskah n;
    n << "load opening";
    const auto setelan = n.tanya("settings");
    EXPECT_EQ(periksa(n, data.path()).jawaban(setelan).value("ads", -1), 0);
}

TEST(iklan_e2e, a_video_closed_early_shows_the_failure_panel_and_grants_nothing) {
    temp_folder data;
    naskah n = ke_menu_dengan_video();
    n << "tap Canvas/bawah/tawaran_video"
      << "wait 2"
      << "tap sdk_iklan/rewarded_video/tutup";
    const auto gagal = n.tanya("active Canvas/panel_gagal");
    const auto hadiah = n.tanya("active Canvas/panel_hadiah");
    const auto setelan = n.tanya("settings");
    const hasil_game h = periksa(n, data.path());
    EXPECT_EQ(h.jawaban(gagal), true);
    EXPECT_EQ(h.jawaban(hadiah), false);
    EXPECT_EQ(h.jawaban(setelan).value("ads", 0), 0);
    EXPECT_FALSE(h.jawaban(setelan).contains("limit_time"));
}

TEST(iklan_e2e, when_every_load_fails_the_offer_shows_the_no_video_panel) {
    temp_folder data;
    naskah n = ke_menu_dengan_video();
    n << "tap Canvas/bawah/tawaran_video";
    const auto tanpa = n.tanya("active Canvas/panel_tanpa_video");
    const auto gambar = n.tanya("dump sdk_iklan");
    const hasil_game h = periksa(n, data.path(), {"--ads-fail-loads"});
    EXPECT_EQ(h.jawaban(tanpa), true);
    EXPECT_EQ(h.jawaban(gambar).value("children", nlohmann::json()), tanpa_gambar);
    EXPECT_THAT(h.galat, HasSubstr("Reward based video ad is not ready yet\n"));
}

TEST(iklan_e2e, offline_with_ads_on_the_padlock_is_drawn_and_takes_the_press) {
    temp_folder data;
    naskah n = ke_menu_dengan_video();
    const auto gambar = n.tanya("get Canvas/bawah/tawaran_video/gembok sprite enabled");
    const auto area = n.tanya("get Canvas/bawah/tawaran_video/gembok touch_area enabled");
    n << "tap Canvas/bawah/tawaran_video";
    const auto info = n.tanya("active Canvas/panel_internet");
    const auto iklan = n.tanya("dump sdk_iklan");
    const hasil_game h = periksa(n, data.path(), {"--network", "off"});
    EXPECT_EQ(h.jawaban(gambar), true);
    EXPECT_EQ(h.jawaban(area), true);
    EXPECT_EQ(h.jawaban(info), true);
    EXPECT_EQ(h.jawaban(iklan).value("children", nlohmann::json()), tanpa_gambar)
        << "the video played offline";
}

// With no score address the game keeps its table on this computer, so the high scores need no network
// and carry no padlock offline; a score server elsewhere does.
TEST(iklan_e2e, offline_the_high_scores_are_padlocked_only_when_their_server_is_elsewhere) {
    struct kasus {
        std::vector<std::string> opsi;
        bool terkunci;
    };
    for (const kasus& k : {kasus{{"--network", "off"}, false},
                           kasus{{"--network", "off", "--score-url", "http://127.0.0.1:9/"}, false},
                           kasus{{"--network", "off", "--score-url", "http://192.0.2.7:8080/"}, true}}) {
        temp_folder data;
        naskah n = ke_menu();
        const auto gambar = n.tanya("get Canvas/menu/Nilai_Tertinggi/gembok sprite enabled");
        n << "tap Canvas/menu/Nilai_Tertinggi";
        const auto adegan = n.tanya("scene");
        const hasil_game h = periksa(n, data.path(), k.opsi);
        EXPECT_EQ(h.jawaban(gambar), k.terkunci) << k.opsi.back();
        EXPECT_EQ(h.jawaban(adegan), k.terkunci ? "main" : "nilai_tertinggi") << k.opsi.back();
    }
}

TEST(iklan_e2e, games_show_a_banner_and_leaving_a_final_screen_shows_the_interstitial) {
    temp_folder data;
    naskah n;
    n << "load opening"
      << "frames 2"
      << "load kuis"
      << "wait 1";
    const auto kuis = n.tanya("active sdk_iklan/banner");
    n << "load ar_blanja"
      << "tap Layar/cara_bermain/panel/mulai"
      << "frames 1";
    const auto belanja_main = n.tanya("dump sdk_iklan");
    habiskan_nyawa(n, "ar_blanja");
    const auto belanja_akhir = n.tanya("active sdk_iklan/banner");
    n << "tap Layar/hasil_akhir/papan_hasil/menu";
    const auto layar_penuh = n.tanya("active sdk_iklan/interstitial");
    const auto scene = n.tanya("scene");
    n << "tap sdk_iklan/interstitial/tutup"
      << "frames 1";
    const auto sesudah = n.tanya("dump sdk_iklan");
    const hasil_game h = periksa(n, data.path());
    EXPECT_EQ(h.jawaban(kuis), true);
    EXPECT_EQ(h.jawaban(belanja_main).value("children", nlohmann::json()), tanpa_gambar);
    EXPECT_EQ(h.jawaban(belanja_akhir), true);
    EXPECT_EQ(h.jawaban(layar_penuh), true);
    EXPECT_EQ(h.jawaban(scene), "main");
    EXPECT_EQ(h.jawaban(sesudah).value("children", nlohmann::json()), tanpa_gambar);
}

} // namespace
} // namespace kr::testing
