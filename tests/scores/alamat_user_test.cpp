// Score records and their addresses on the score server.
#include "scores/alamat_skor.h"
#include "scores/simpan_skor.h"
#include "scores/user.h"

#include "platform/json/json_value.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace kr {
namespace {

TEST(alamat_skor, the_name_is_one_path_segment_and_the_base_gets_its_slash) {
    struct kasus {
        const char* nama;
        const char* alamat;
    };
    for (const kasus& k : {
             kasus{"Budi", "http://127.0.0.1:9/skor_kuis/Budi.json"},
             kasus{"Budi Santoso", "http://127.0.0.1:9/skor_kuis/Budi%20Santoso.json"},
             kasus{"a/b?c#d", "http://127.0.0.1:9/skor_kuis/a%2Fb%3Fc%23d.json"},
             kasus{"..", "http://127.0.0.1:9/skor_kuis/...json"},
             kasus{"1+1=2&x", "http://127.0.0.1:9/skor_kuis/1%2B1%3D2%26x.json"},
             kasus{"Ñoño ✓", "http://127.0.0.1:9/skor_kuis/%C3%91o%C3%B1o%20%E2%9C%93.json"},
         }) {
        EXPECT_EQ(alamat_rekaman(alamat_dasar("http://127.0.0.1:9"), "skor_kuis", k.nama), k.alamat)
            << k.nama;
    }
    EXPECT_EQ(alamat_dasar("http://127.0.0.1:9/"), "http://127.0.0.1:9/");
    EXPECT_EQ(alamat_dasar("https://skor.example/db/"), "https://skor.example/db/");
    EXPECT_EQ(alamat_dasar("https://skor.example/db"), "https://skor.example/db/");
    EXPECT_EQ(alamat_dasar(""), "");
    EXPECT_EQ(alamat_tabel("http://127.0.0.1:9/", "skor_tukar_uang"),
              "http://127.0.0.1:9/skor_tukar_uang.json");
}

TEST(alamat_skor, only_a_server_on_another_computer_needs_the_network) {
    for (const char* dekat : {"", "http://127.0.0.1:40123/", "http://LOCALHOST:8080/", "http://localhost/",
                              "http://127.9.9.9/db/", "http://[::1]:8080/", "http://budi@127.0.0.1:9/"}) {
        EXPECT_FALSE(alamat_jauh(dekat)) << dekat;
    }
    for (const char* jauh : {"http://192.168.1.20:8080/", "https://kelas-default-rtdb.firebaseio.com/",
                             "http://[2001:db8::1]:8080/", "http://localhost.example/",
                             "http://127.0.0.1.example/", "http://127.0.0.1@skor.example/"}) {
        EXPECT_TRUE(alamat_jauh(jauh)) << jauh;
    }
}

TEST(User, takes_the_current_player_and_writes_the_compact_record) {
    struct kasus {
        const char* nama;
        std::int32_t skor;
        const char* json;
    };
    for (const kasus& k : {
             kasus{"Budi", 120, R"({"userName":"Budi","userScore":120})"},
             kasus{"Budi", 0, R"({"userName":"Budi","userScore":0})"},
             kasus{"   ", -5, R"({"userName":"   ","userScore":-5})"},
             kasus{"Si \"Jago\" \\ 1", std::numeric_limits<std::int32_t>::max(),
                   R"({"userName":"Si \"Jago\" \\ 1","userScore":2147483647})"},
             kasus{"Ani\nB", std::numeric_limits<std::int32_t>::min(),
                   R"({"userName":"Ani\nB","userScore":-2147483648})"},
         }) {
        simpan_skor::playerName = k.nama;
        simpan_skor::playerScore = k.skor;
        const User rekaman;
        EXPECT_EQ(rekaman.userName, k.nama);
        EXPECT_EQ(rekaman.userScore, k.skor);
        EXPECT_EQ(rekaman.json(), k.json);
        // It reads back as the same record.
        json_read_result r = read_json(rekaman.json());
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(r.document().root().find("userName")->as_string(), k.nama);
        EXPECT_EQ(r.document().root().find("userScore")->as_int(), k.skor);
    }
    // A record keeps the values it was built with.
    simpan_skor::playerName = "Ani";
    const User ani;
    simpan_skor::playerName = "Budi";
    EXPECT_EQ(ani.userName, "Ani");
}

} // namespace
} // namespace kr
