#include "games/shopping/gambar_barang.h"
#include "games/shopping/nota.h"
#include "games/shopping/tumpukan.h"

#include "core/rupiah.h"
#include "platform/device/random_source.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <utility>

namespace kr {
namespace {

TEST(buat_nota, prices_and_quantities_fall_in_their_ranges_with_the_top_end_rare) {
    random_source acak(11);
    const batas_nota batas{3000.0f, 7000.0f, 2.0f, 5.0f};
    std::map<std::int32_t, int> harga;
    std::map<std::int32_t, int> jumlah;
    bool barang_sama_harga_lain = false;
    constexpr int kali = 4000;
    for (int i = 0; i < kali; ++i) {
        const nota_belanja n = buat_nota(acak, batas, 3);
        ASSERT_TRUE(n.tokoh == 0 || n.tokoh == 1);
        for (const baris_nota& b : n.baris) {
            ++harga[b.harga];
            ++jumlah[b.jumlah];
        }
        barang_sama_harga_lain = barang_sama_harga_lain || (n.baris[0].barang == n.baris[1].barang &&
                                                            n.baris[0].harga != n.baris[1].harga);
    }
    // Four prices a quarter each; the top of the range only on an exact draw.
    EXPECT_EQ(harga.size() - harga.count(7000), 4u);
    for (const std::int32_t p : {3000, 4000, 5000, 6000}) {
        EXPECT_NEAR(harga[p], 3 * kali / 4, 3 * kali / 20) << p;
    }
    EXPECT_LE(harga[7000], 2);
    EXPECT_EQ(jumlah.size() - jumlah.count(5), 3u);
    for (const std::int32_t q : {2, 3, 4}) {
        EXPECT_NEAR(jumlah[q], kali, kali / 5) << q;
    }
    EXPECT_LE(jumlah[5], 2);
    EXPECT_TRUE(barang_sama_harga_lain);
}

TEST(buat_nota, the_total_counts_only_the_rows_of_the_level) {
    for (const std::int32_t level : {1, 2, 3}) {
        random_source acak(5);
        const nota_belanja n = buat_nota(acak, {1000.0f, 5000.0f, 1.0f, 4.0f}, level);
        EXPECT_EQ(n.jumlah_baris, level);
        std::int32_t total = 0;
        for (std::int32_t r = 0; r < level; ++r) {
            total += n.baris[static_cast<std::size_t>(r)].harga * n.baris[static_cast<std::size_t>(r)].jumlah;
        }
        EXPECT_EQ(n.total, total) << "level " << level;
        // The same draws whatever the level: only the total differs.
        random_source lagi(5);
        EXPECT_EQ(buat_nota(lagi, {1000.0f, 5000.0f, 1.0f, 4.0f}, 1).baris[2].harga, n.baris[2].harga);
    }
}

TEST(nama_gambar_barang, every_goods_entry_has_its_picture) {
    const std::filesystem::path images = std::filesystem::path(KR_SOURCE_DIR) / "assets" / "images";
    for (const std::string_view barang : daftar_barang) {
        const std::optional<std::string> nama = nama_gambar_barang(barang);
        ASSERT_TRUE(nama.has_value()) << barang;
        EXPECT_TRUE(std::filesystem::exists(images / (*nama + ".svg"))) << *nama;
    }
    EXPECT_EQ(nama_gambar_barang("Kipas Angin"), "barang_14_kipas_angin");
    EXPECT_EQ(nama_gambar_barang("Celana"), "barang_00_celana");
    EXPECT_FALSE(nama_gambar_barang("Mobil").has_value());
    EXPECT_FALSE(nama_gambar_barang("").has_value());
}

TEST(geser_tumpukan, sixteen_notes_lie_apart_and_the_next_round_beside_the_first) {
    std::set<std::pair<float, float>> places;
    for (std::size_t i = 0; i < 17; ++i) {
        const vec2 p = geser_tumpukan(i);
        places.insert({p.x, p.y});
        // Within the pile: right and down from the template's place.
        EXPECT_GE(p.x, 0.0f);
        EXPECT_LE(p.y, 0.0f);
    }
    EXPECT_EQ(places.size(), 17u);
    EXPECT_EQ(geser_tumpukan(0), (vec2{0.0f, 0.0f}));
}

TEST(geser_tumpukan, every_note_of_both_rounds_stays_inside_the_frame_of_the_shopping_scene) {
    // ar_blanja.json: the frame "Canvas" is 326 x 218 with a border of 6; a note 130 x 65 starts at (4, -8).
    for (std::size_t i = 0; i < 32; ++i) {
        const vec2 p = geser_tumpukan(i);
        EXPECT_LE(4.0f + p.x + 130.0f, 326.0f - 6.0f) << i;
        EXPECT_GE(-8.0f + p.y - 65.0f, -(218.0f - 6.0f)) << i;
    }
}

} // namespace
} // namespace kr
