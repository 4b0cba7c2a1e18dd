// The currency list: rows from the currency file, the search over the first three cells, reset.
#include "core/teks.h"
#include "platform/controls/label.h"
#include "platform/device/resources.h"
#include "reference/mata_uang.h"

#include "tests/reference/referensi_fixture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace kr::testing {
namespace {

using ::testing::ElementsAre;
using namespace std::string_literals;

// A list whose template row has four cells reading "-", a search field bound to `search`, a reset button
// bound to `reset`, and the header's message label.
std::string with_templates(std::string scene, std::string_view templates) {
    scene.insert(scene.size() - 1, ", \"templates\": " + std::string(templates));
    return scene;
}

const std::string scene = with_templates(canvas_scene(R"(
    {"name": "tabel", "components": [{"type": "mata_uang", "masterline": "$templates/baris",
                                      "parent": "Canvas/isi", "pesan": "Canvas/pesan"}]},
    {"name": "cari", "rect": {"size": [400, 60]}, "components": [{"type": "input_field",
        "on_change": [{"target": "Canvas/tabel", "component": "mata_uang", "operation": "search",
                       "argument": "Canvas/cari"}]}]},
    {"name": "ulang", "rect": {"size": [100, 60]}, "position": [300, 0], "components": [{"type": "button",
        "on_click": [{"target": "Canvas/tabel", "component": "mata_uang", "operation": "reset",
                      "argument": "Canvas/cari"}]}]},
    {"name": "pesan", "active": false, "components": [{"type": "label", "text": ""}]},
    {"name": "isi"})"),
                                         R"([{"name": "baris", "children": [
        {"name": "sel0", "components": [{"type": "label", "text": "-"}]},
        {"name": "sel1", "components": [{"type": "label", "text": "-"}]},
        {"name": "sel2", "components": [{"type": "label", "text": "-"}]},
        {"name": "sel3", "components": [{"type": "label", "text": "-"}]}]}])");

class daftar_mata_uang : public referensi_fixture {
  protected:
    daftar_mata_uang() {
        std::filesystem::create_directories(folder.path() / "assets" / "text");
        rt.services().assets = &assets;
    }
    void with_file(std::string_view text) const {
        std::ofstream(folder.path() / "assets" / "text" / "mata_uang.txt", std::ios::binary) << text;
    }
    void load_list() { load(scene); }
    object& rows() const { return at("Canvas/isi"); }
    std::string cell(std::size_t row, std::size_t column) const {
        return rows().child(row)->child(column)->get<label>()->text;
    }
    // The numbers (from 1) of the rows that show.
    std::vector<int> shown() const {
        std::vector<int> n;
        for (std::size_t i = 0; i < rows().child_count(); ++i) {
            if (rows().child(i)->active_self()) {
                n.push_back(static_cast<int>(i) + 1);
            }
        }
        return n;
    }
    void search_for(const std::string& text) { comp<input_field>("Canvas/cari").set_text(text); }
    // Each search text in turn, with the rows it should show.
    struct pencarian {
        std::string text;
        std::vector<int> rows;
    };
    void expect_searches(const std::vector<pencarian>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            search_for(c.text);
            EXPECT_EQ(shown(), c.rows);
        }
    }

    resources assets{folder.path()};
};

TEST_F(daftar_mata_uang, makes_one_row_per_line_named_by_its_number) {
    std::string text;
    for (int n = 1; n <= 30; ++n) {
        text += (n > 1 ? "\n" : "") + std::string("Negeri ") + std::to_string(n) + ";Uang;KOD;$";
    }
    with_file(text);
    load_list();
    ASSERT_EQ(rows().child_count(), 30u);
    EXPECT_EQ(rows().child(0)->name(), "line (1)");
    EXPECT_EQ(rows().child(29)->name(), "line (30)");
    EXPECT_EQ(cell(29, 0), "Negeri 30");
    EXPECT_EQ(cell(29, 3), "$");
    // The template stays where it was, outside the rows.
    EXPECT_EQ(rt.find_template("baris")->child(0)->get<label>()->text, "-");
}

TEST_F(daftar_mata_uang, takes_every_line_as_it_stands) {
    // A short line, an empty line, a line with a carriage return, a line with a cell too many, and the
    // empty line that a line break after the last line makes.
    with_file("A;B\n\nC;D;E;F\r\nG;H;I;J;K\n");
    load_list();
    ASSERT_EQ(rows().child_count(), 5u);
    EXPECT_THAT((std::vector{cell(0, 0), cell(0, 1), cell(0, 2), cell(0, 3)}),
                ElementsAre("A", "B", "-", "-"));
    EXPECT_THAT((std::vector{cell(1, 0), cell(1, 1)}), ElementsAre("", "-"));
    EXPECT_EQ(cell(2, 3), "F\r");
    EXPECT_EQ(cell(3, 3), "J");
    EXPECT_EQ(cell(4, 0), "");
}

TEST_F(daftar_mata_uang, search_matches_the_first_three_cells_in_any_case) {
    with_file("Negeri Rp;Mata A;AAA;x\n"
              "Negeri B;Uang RP;BBB;y\n"
              "Negeri C;Uang C;rpc;z\n"
              "Negeri D;Uang D;DDD;Rp\n"
              "Negeri E;Uang E\n"
              "\n"
              "\xC3\x89TAT;\xC3\x89"
              "cu;XEU;\xE2\x82\xA0");
    load_list();
    expect_searches({
        {"rp", {1, 2, 3}},
        {"RP", {1, 2, 3}},
        {"rP", {1, 2, 3}},
        // Only in the fourth cell.
        {"z", {}},
        {"\xE2\x82\xA0", {}},
        // A template text that a short line kept counts like any other.
        {"-", {5, 6}},
        {"uang ", {2, 3, 4, 5}},
        // Lower case reaches letters beyond ASCII: "ÉCU" finds "Écu".
        {"\xC3\x89"
         "CU",
         {7}},
        {"\xC3\xA9"
         "tat",
         {7}},
        {"tidak ada", {}},
        {"", {1, 2, 3, 4, 5, 6, 7}},
    });
}

TEST_F(daftar_mata_uang, search_folds_the_case_of_every_script) {
    with_file("Rusia;Рубль;RUB;₽\n"
              "Yunani;Δραχμή;GRD;₯\n"
              "Ukraina;ГРИВНЯ;UAH;₴\n"
              "Armenia;Դրամ;AMD;֏\n"
              "Jerman;Mark;DEM;Straße\n"
              "Swiss;Franken;CHF;Fr\n"
              "Turki;Lira;TRY;₺");
    load_list();
    expect_searches({
        {"рубль", {1}},
        {"РУБЛЬ", {1}},
        {"рУБЛ", {1}},
        {"ΔΡΑΧΜΉ", {2}},
        {"Δραχμή", {2}},
        {"δραχμη", {}},
        {"гривня", {3}},
        {"ДРАМ", {}},
        {"դՐԱՄ", {4}},
        // The fourth cell is not searched, whatever its script.
        {"STRASSE", {}},
        {"₽", {}},
        {"FRANKEN", {6}},
        {"r", {1, 2, 3, 4, 5, 6, 7}},
    });
}

TEST_F(daftar_mata_uang, faulty_lines_are_named_in_the_log_and_the_readable_ones_show) {
    with_file("Indonesia;Rupiah;IDR;Rp\n"
              "\xFF\xFE;\x89PNG\n"
              "Jepang;Yen;JPY;\xC2\xA5\r\n"
              "Ra\0hasia;X;Y;Z\n"
              "A;B;C;D;E;F\n"
              "Korea\x1B[2J;Won;KRW\n"
              "\xC3(;Rusak\n"
              "\n"
              "Thailand;Baht;THB;\xE0\xB8\xBF"s);
    ::testing::internal::CaptureStderr();
    load_list();
    const std::string log = ::testing::internal::GetCapturedStderr();
    std::vector<std::string> names;
    for (std::size_t i = 0; i < rows().child_count(); ++i) {
        names.push_back(rows().child(i)->name());
    }
    EXPECT_THAT(names, ElementsAre("line (1)", "line (3)", "line (5)", "line (8)", "line (9)"));
    EXPECT_THAT((std::vector{cell(2, 0), cell(2, 3)}), ElementsAre("A", "D"));
    EXPECT_EQ(cell(1, 3), "\xC2\xA5\r");
    EXPECT_EQ(cell(4, 1), "Baht");
    EXPECT_FALSE(at("Canvas/pesan").active_self());
    const std::string junk = " is not readable text (not UTF-8, or control characters); it is left out\n";
    EXPECT_EQ(log, "mata_uang: mata_uang.txt line 2" + junk + "mata_uang: mata_uang.txt line 4" + junk +
                       "mata_uang: mata_uang.txt line 5 has 6 cells; the row shows the first 4\n"
                       "mata_uang: mata_uang.txt line 6" +
                       junk + "mata_uang: mata_uang.txt line 7" + junk +
                       "mata_uang: mata_uang.txt: 4 lines are not readable text and are left out; the list "
                       "shows the 5 that are\n");
}

TEST_F(daftar_mata_uang, a_file_of_garbage_shows_no_rows_and_says_so) {
    std::string garbage;
    for (int i = 0; i < 40; ++i) {
        garbage += std::string("\x80\x00\xFE;\xC0\xAF", 6) + (i < 39 ? "\n" : "");
    }
    with_file(garbage);
    ::testing::internal::CaptureStderr();
    load_list();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(rows().child_count(), 0u);
    EXPECT_TRUE(at("Canvas/pesan").active_self());
    EXPECT_EQ(comp<label>("Canvas/pesan").text, "Maaf, daftar mata uang belum bisa dibuka.");
    // Five lines by number, then only how many more.
    EXPECT_THAT(log, ::testing::HasSubstr("mata_uang.txt line 5 is not readable"));
    EXPECT_THAT(log, ::testing::Not(::testing::HasSubstr("line 6 ")));
    EXPECT_THAT(log, ::testing::HasSubstr("mata_uang: mata_uang.txt has 35 more faulty lines\n"));
    EXPECT_THAT(log,
                ::testing::EndsWith("mata_uang: mata_uang.txt: 40 lines are not readable text and are left "
                                    "out; the list shows the 0 that are\n"));
}

TEST_F(daftar_mata_uang, a_file_holds_a_bounded_number_of_lines) {
    const std::size_t most = mata_uang::baris_terbanyak;
    std::string text;
    for (std::size_t n = 1; n <= most + 3; ++n) {
        text += (n > 1 ? "\n" : "") + std::to_string(n) + ";Uang;KOD";
    }
    with_file(text);
    ::testing::internal::CaptureStderr();
    load_list();
    const std::string log = ::testing::internal::GetCapturedStderr();
    ASSERT_EQ(rows().child_count(), most);
    EXPECT_EQ(rows().child(most - 1)->name(), "line (" + std::to_string(most) + ")");
    EXPECT_EQ(cell(most - 1, 0), std::to_string(most));
    EXPECT_EQ(log, "mata_uang: mata_uang.txt holds more than " + std::to_string(most) +
                       " lines; the list shows the first " + std::to_string(most) + "\n");
    search_for(std::to_string(most));
    EXPECT_THAT(shown(), ElementsAre(static_cast<int>(most)));
}

TEST_F(daftar_mata_uang, reset_shows_every_row_and_empties_the_field) {
    with_file("Indonesia;Rupiah;IDR;Rp\nJepang;Yen;JPY;\xC2\xA5\nKorea Selatan;Won;KRW;\xE2\x82\xA9");
    load_list();
    search_for("yen");
    EXPECT_THAT(shown(), ElementsAre(2));
    tap("Canvas/ulang");
    EXPECT_THAT(shown(), ElementsAre(1, 2, 3));
    EXPECT_EQ(comp<input_field>("Canvas/cari").text, "");
    EXPECT_EQ(rows().child_count(), 3u);
}

TEST_F(daftar_mata_uang, a_missing_file_leaves_the_list_empty_and_says_so) {
    load_list();
    EXPECT_EQ(rows().child_count(), 0u);
    EXPECT_TRUE(at("Canvas/pesan").active_self());
    EXPECT_EQ(comp<label>("Canvas/pesan").text, "Maaf, daftar mata uang belum bisa dibuka.");
    search_for("rp");
    tap("Canvas/ulang");
    EXPECT_EQ(rows().child_count(), 0u);
}

TEST(teks, pisah_keeps_every_piece) {
    EXPECT_THAT(pisah("", ';'), ElementsAre(""));
    EXPECT_THAT(pisah("a;;b;", ';'), ElementsAre("a", "", "b", ""));
    EXPECT_THAT(pisah("a\r\nb", '\n'), ElementsAre("a\r", "b"));
}

} // namespace
} // namespace kr::testing
