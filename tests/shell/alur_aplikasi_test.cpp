// The real game, headless, from the opening screen through loading to the menu: the menu's texts, the
// loading presets and their order in the store, the music toggle, the first-run panel across two runs, and
// the exit dialog.
#include "tests/shell/urutan_kunci.h"
#include "tests/support/jalankan_game.h"
#include "tests/support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace kr::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsSubsetOf;

// A script line and the answer it must get; an empty answer takes whatever comes.
struct langkah {
    std::string perintah;
    std::string jawaban;
};

// Runs the script and checks every answer that the script gives; returns the answers.
std::vector<std::string> periksa(const std::vector<langkah>& naskah, const std::filesystem::path& data) {
    std::vector<std::string> baris;
    for (const langkah& l : naskah) {
        baris.push_back(l.perintah);
    }
    const hasil_game h = jalankan_game(baris, data, {}, 7);
    EXPECT_EQ(h.status, 0) << h.galat;
    EXPECT_EQ(h.baris.size(), naskah.size()) << h.galat;
    for (std::size_t i = 0; i < naskah.size() && i < h.baris.size(); ++i) {
        if (!naskah[i].jawaban.empty()) {
            EXPECT_EQ(h.baris[i], naskah[i].jawaban) << "line " << i + 1 << ": " << naskah[i].perintah;
        }
    }
    return h.baris;
}

// The answers of every step with this command, in order, read as JSON.
std::vector<nlohmann::json> jawaban_dari(const std::vector<langkah>& naskah,
                                         const std::vector<std::string>& baris, const std::string& perintah) {
    std::vector<nlohmann::json> semua;
    for (std::size_t i = 0; i < naskah.size() && i < baris.size(); ++i) {
        if (naskah[i].perintah == perintah) {
            semua.push_back(nlohmann::json::parse(baris[i], nullptr, false));
        }
    }
    return semua;
}

const std::vector<langkah> sampai_menu{
    {"load opening", "ok"},
    {"expect Canvas/judul Kenal Rupiah", "ok"},
    {"expect Canvas/ajakan/label Ketuk untuk mulai", "ok"},
    {"tap Canvas/layar_sentuh", "ok"},
    {"scene", R"("loading")"},
    {"frames 1", "ok"},
    {"settings", ""},
    {"expect Canvas/pesan Tunggu sebentar, ya…", "ok"},
    {"wait 1.9", "ok"},
    {"scene", R"("loading")"},
    {"wait 0.2", "ok"},
    {"scene", R"("main")"},
};

std::vector<langkah> dengan(std::vector<langkah> awal, const std::vector<langkah>& lanjut) {
    awal.insert(awal.end(), lanjut.begin(), lanjut.end());
    return awal;
}

TEST(alur_aplikasi, from_the_opening_to_the_menu_and_back_again_in_a_second_run) {
    temp_folder data;
    const std::vector<langkah> pertama = dengan(
        sampai_menu, {
                         {"expect Canvas/atas/judul/teks Kenal Rupiah", "ok"},
                         {"expect Canvas/atas/tombol_keluar/label Keluar", "ok"},
                         {"expect Canvas/atas/tombol_musik/label Musik", "ok"},
                         {"expect Canvas/bawah/tombol_info/label Petunjuk", "ok"},
                         {"active Canvas/informasi", "true"},
                         {"expect Canvas/informasi/panel/judul Selamat Datang!", "ok"},
                         {"expect Canvas/informasi/panel/tombol_main/label Ayo Main!", "ok"},
                         {"expect Canvas/informasi/panel/tombol_situs/label Situs Bank Indonesia", "ok"},
                         // The panel covers the menu: the music button under it takes no tap.
                         {"tap Canvas/atas/tombol_musik", "ok"},
                         {"get Canvas/atas/tombol_musik/ikon image color", R"("#ffd23fff")"},
                         {"tap Canvas/informasi/panel/tombol_main", "ok"},
                         {"active Canvas/informasi", "false"},

                         {"tap Canvas/atas/tombol_musik", "ok"},
                         {"get Canvas/atas/tombol_musik/ikon image color", R"("#707070ff")"},
                         {"settings", ""},
                         {"tap Canvas/atas/tombol_musik", "ok"},
                         {"get Canvas/atas/tombol_musik/ikon image color", R"("#ffd23fff")"},
                         {"call Canvas/atas/tombol_musik/ikon sound_setting set_volume", "ok"},
                         {"frames 1", "ok"},
                         {"get Canvas/atas/tombol_musik/ikon image color", R"("#707070ff")"},

                         {"active Canvas/dialog_keluar", "false"},
                         {"key back", "ok"},
                         {"active Canvas/dialog_keluar", "true"},
                         {"expect Canvas/dialog_keluar/panel/pertanyaan Keluar dari permainan?", "ok"},
                         {"expect Canvas/dialog_keluar/panel/Ya/label Ya", "ok"},
                         {"expect Canvas/dialog_keluar/panel/Tidak/label Tidak", "ok"},
                         {"tap Canvas/dialog_keluar/panel/Tidak", "ok"},
                         {"active Canvas/dialog_keluar", "false"},
                         {"tap Canvas/atas/tombol_keluar", "ok"},
                         {"active Canvas/dialog_keluar", "true"},
                         {"tap Canvas/dialog_keluar/panel/Tidak", "ok"},
                         {"active Canvas/dialog_keluar", "false"},

                         {"tap Canvas/bawah/tombol_info", "ok"},
                         {"active Canvas/informasi", "true"},
                         {"tap Canvas/informasi/panel/tombol_main", "ok"},
                         {"load main", "ok"},
                         {"active Canvas/informasi", "false"},
                     });
    const std::vector<std::string> baris = periksa(pertama, data.path());

    const std::vector<nlohmann::json> settings = jawaban_dari(pertama, baris, "settings");
    ASSERT_EQ(settings.size(), 2u);
    const nlohmann::json& presets = settings[0];
    EXPECT_EQ(presets["sound"], 0);
    EXPECT_EQ(presets["voicevolume"], 1.0);
    EXPECT_EQ(presets["musicvolume"], 1.0);
    EXPECT_EQ(presets["volume"], 1.0);
    EXPECT_FLOAT_EQ(presets["volumeefek"].get<float>(), 0.7f);
    EXPECT_EQ(presets["bgm_volume"], 1.0) << "the loading screen turns the music on";
    EXPECT_EQ(presets["sfx_volume"], 1.0);
    EXPECT_EQ(presets["volume_bgm"], 1);
    EXPECT_EQ(settings[1]["bgm_volume"], 0.0) << "one tap of the toggle";

    // After the opening's own mark, the presets come first and in their order.
    const std::vector<std::string> urutan = urutan_kunci(data.path() / "settings.db");
    ASSERT_GE(urutan.size(), 6u);
    EXPECT_THAT(std::vector<std::string>(urutan.begin(), urutan.begin() + 6),
                ElementsAre("volume_bgm", "sound", "voicevolume", "musicvolume", "volume", "volumeefek"));
    EXPECT_THAT((std::vector<std::string>{"bgm_volume", "sfx_volume", "informasi_awal"}), IsSubsetOf(urutan));

    // The music was left off; the loading screen of the next run turns it on again, and the panel stays
    // hidden.
    const std::vector<langkah> kedua =
        dengan(sampai_menu, {
                                {"active Canvas/informasi", "false"},
                                {"get Canvas/atas/tombol_musik/ikon image color", R"("#ffd23fff")"},
                                {"settings", ""},
                            });
    const std::vector<nlohmann::json> akhir = jawaban_dari(kedua, periksa(kedua, data.path()), "settings");
    ASSERT_EQ(akhir.size(), 2u);
    EXPECT_EQ(akhir[1]["informasi_awal"], 1);
    EXPECT_EQ(akhir[1]["bgm_volume"], 1.0);
}

} // namespace
} // namespace kr::testing
