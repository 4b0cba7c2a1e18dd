// The material scene against the learning texts: every page of assets/text/materi.txt, in order, with
// pictures, and every money picture labelled with its own value.
#include "core/rupiah.h"
#include "platform/controls/graphic.h"
#include "platform/controls/label.h"

#include "tests/reference/referensi_fixture.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kr::testing {
namespace {

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> learning_pages() {
    const std::string text =
        read_file(std::filesystem::path(KR_SOURCE_DIR) / "assets" / "text" / "materi.txt");
    std::vector<std::string> pages;
    std::size_t from = 0;
    for (std::size_t at = text.find("\n---\n"); at != std::string::npos; at = text.find("\n---\n", from)) {
        pages.push_back(text.substr(from, at - from));
        from = at + 5;
    }
    pages.push_back(text.substr(from));
    return pages;
}

// Checks the money pictures under `o`: uang_<value> carries a label reading the value's amount text.
void check_money(const object& o, int& pictures) {
    const image* picture = o.get<image>();
    if (picture != nullptr && picture->sprite.rfind("uang_", 0) == 0) {
        ++pictures;
        const std::int32_t value = std::stoi(picture->sprite.substr(5));
        const object* nilai = o.find_child("nilai");
        ASSERT_NE(nilai, nullptr) << o.path();
        EXPECT_EQ(nilai->get<label>()->text, teks_nominal(value)) << o.path();
    } else if (picture != nullptr) {
        ++pictures;
    }
    for (std::size_t i = 0; i < o.child_count(); ++i) {
        check_money(*o.child(i), pictures);
    }
}

class materi_scene : public referensi_fixture {};

TEST_F(materi_scene, shows_every_learning_page_in_order_with_its_pictures) {
    load(read_file(std::filesystem::path(KR_SOURCE_DIR) / "scenes" / "materi.json"), "materi");
    const std::vector<std::string> pages = learning_pages();
    const object& halaman = at("Canvas/halaman");
    ASSERT_EQ(halaman.child_count(), pages.size());
    EXPECT_EQ(comp<label>("Canvas/bawah/nomor").text, "1 / " + std::to_string(pages.size()));
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const std::string page = "Canvas/halaman/" + halaman.child(i)->name() + "/panel/";
        SCOPED_TRACE(page);
        const std::size_t line_end = pages[i].find('\n');
        EXPECT_EQ(comp<label>(page + "judul").text, pages[i].substr(0, line_end));
        EXPECT_EQ(comp<label>(page + "isi").text, pages[i].substr(line_end + 1));
        int pictures = 0;
        check_money(at(page + "gambar"), pictures);
        EXPECT_GE(pictures, 2);
    }
}

} // namespace
} // namespace kr::testing
