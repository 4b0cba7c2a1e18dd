// The grown-up gate: a times-table question typed on number buttons stands between a child's tap and a web
// address outside the game, or a panel meant for grown-ups.
#include "platform/device/random_source.h"
#include "shell/gerbang_dewasa.h"

#include "tests/shell/komponen_fixture.h"

#include <gmock/gmock.h>

#include <regex>
#include <set>

namespace kr::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string alamat = "https://www.bi.go.id/id/rupiah/";

// A site button in front of the gate, the gate with its ten number buttons (hidden, or shown from the
// start), and the hidden grown-ups' panel it may stand in front of.
std::string adegan_gerbang(bool gerbang_tampil = false) {
    std::string angka;
    for (int d = 0; d <= 9; ++d) {
        angka += std::string(d == 0 ? "" : ",") + R"({"name": ")" + std::to_string(d) +
                 R"(", "rect": {"size": [80, 80]}, "position": [)" + std::to_string(d * 90 - 405) +
                 R"(, -100], "components": [{"type": "image"}, {"type": "button", "on_click": [
                     {"target": "Canvas/Gerbang", "component": "gerbang_dewasa", "operation": "angka", "argument": )" +
                 std::to_string(d) + "}]}]}";
    }
    return canvas_scene(R"({"name": "Situs", "rect": {"size": [300, 90]}, "components": [{"type": "image"},
            {"type": "button", "on_click": [{"target": "Canvas/Gerbang", "component": "gerbang_dewasa",
             "operation": "tanya", "argument": ")" +
                        alamat + R"("}]}]},
        {"name": "Laporan", "active": false, "rect": {"size": [300, 90]}, "components": [{"type": "image"}]},
        {"name": "Gerbang", "active": )" +
                        (gerbang_tampil ? "true" : "false") +
                        R"(, "rect": {"anchor": "stretch", "size": [0, 0]},
         "components": [{"type": "image", "raycast_target": true},
                        {"type": "gerbang_dewasa", "soal": "Canvas/Gerbang/Soal", "ketikan": "Canvas/Gerbang/Ketikan",
                         "buka": "Canvas/Laporan"}],
         "children": [{"name": "Soal", "position": [0, 200], "rect": {"size": [600, 80]}, "components": [{"type": "label"}]},
                      {"name": "Ketikan", "position": [0, 100], "rect": {"size": [200, 80]}, "components": [{"type": "label"}]},
                      )" +
                        angka + "]}");
}

class gerbang : public komponen_fixture {
  protected:
    gerbang() { rt.services().random = &acak; }

    // The two factors of the question on show.
    std::pair<int, int> soal() {
        std::smatch m;
        const std::string teks = comp<label>("Canvas/Gerbang/Soal").text;
        EXPECT_TRUE(std::regex_match(teks, m, std::regex("Berapa ([0-9]+) \u00D7 ([0-9]+)\\?"))) << teks;
        return m.empty() ? std::pair{0, 0} : std::pair{std::stoi(m[1]), std::stoi(m[2])};
    }
    void ketik(int nilai) {
        for (char c : std::to_string(nilai)) {
            tap("Canvas/Gerbang/" + std::string(1, c));
        }
    }

    random_source acak{3};
};

TEST_F(gerbang, a_wrong_answer_opens_nothing_and_the_right_one_opens_the_address_once) {
    load(adegan_gerbang());
    tap("Canvas/Situs");
    ASSERT_TRUE(at("Canvas/Gerbang").active_self());
    auto [a, b] = soal();
    EXPECT_GE(a, 6);
    EXPECT_GE(b, 6);
    ketik(a * b + 1);
    EXPECT_FALSE(at("Canvas/Gerbang").active_self()) << "a wrong answer closes the gate";
    EXPECT_THAT(perangkat.opened(), IsEmpty());

    tap("Canvas/Situs");
    std::tie(a, b) = soal();
    ketik(a * b);
    EXPECT_FALSE(at("Canvas/Gerbang").active_self());
    EXPECT_THAT(perangkat.opened(), ElementsAre(alamat));
    EXPECT_FALSE(at("Canvas/Laporan").active_self()) << "a gate in front of an address shows no object";
    // Buttons tapped after the gate has closed open nothing more.
    ketik(a * b);
    EXPECT_THAT(perangkat.opened(), ElementsAre(alamat));
}

// In front of an object: asked with no address, or shown by its scene from the start.
TEST_F(gerbang, a_wrong_answer_shows_nothing_and_asks_again_and_the_right_one_shows_the_object_once) {
    for (const bool dari_awal : {false, true}) {
        SCOPED_TRACE(dari_awal ? "shown from the start" : "asked with no address");
        load(adegan_gerbang(dari_awal));
        if (!dari_awal) {
            comp<gerbang_dewasa>("Canvas/Gerbang").tanya("");
        }
        ASSERT_TRUE(at("Canvas/Gerbang").active_in_hierarchy());
        const auto pertama = soal();
        ketik(pertama.first * pertama.second + 1);
        EXPECT_FALSE(at("Canvas/Laporan").active_self()) << "a wrong answer shows nothing";
        EXPECT_TRUE(at("Canvas/Gerbang").active_self()) << "a wrong answer leaves the gate asking";
        EXPECT_EQ(comp<label>("Canvas/Gerbang/Ketikan").text, "");
        const auto [a, b] = soal();
        EXPECT_NE(std::pair(a, b), pertama) << "the question answered wrong is not asked again";

        ketik(a * b);
        EXPECT_TRUE(at("Canvas/Laporan").active_self());
        EXPECT_FALSE(at("Canvas/Gerbang").active_self());
        // Hidden again, the object stays hidden whatever is tapped on the closed gate.
        at("Canvas/Laporan").set_active(false);
        ketik(a * b);
        EXPECT_FALSE(at("Canvas/Laporan").active_self());
        EXPECT_THAT(perangkat.opened(), IsEmpty());
    }
}

TEST_F(gerbang, each_opening_asks_a_new_question_and_starts_with_an_empty_answer) {
    load(adegan_gerbang());
    std::set<std::pair<int, int>> seen;
    std::pair<int, int> before{0, 0};
    for (int i = 0; i < 12; ++i) {
        tap("Canvas/Situs");
        EXPECT_EQ(comp<label>("Canvas/Gerbang/Ketikan").text, "");
        const auto now = soal();
        EXPECT_NE(now, before);
        seen.insert(now);
        before = now;
        tap("Canvas/Gerbang/1");
        EXPECT_EQ(comp<label>("Canvas/Gerbang/Ketikan").text, "1") << "an answer shows as it is typed";
        comp<gerbang_dewasa>("Canvas/Gerbang").tutup();
    }
    EXPECT_GE(seen.size(), 6u);
    EXPECT_THAT(perangkat.opened(), IsEmpty());
}

} // namespace
} // namespace kr::testing
