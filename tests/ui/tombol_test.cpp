// Button feedback: darkening a pressed object and shrinking or squashing a held control.
#include "platform/controls/graphic.h"
#include "ui/tombolgelap.h"
#include "ui/tombolscale.h"

#include "tests/shell/komponen_fixture.h"

namespace kr::testing {
namespace {

using tombol = komponen_fixture;

constexpr float per_1_2 = 1.0f / 1.2f;

std::string tombol_skala(std::string_view fields, std::string_view scale = "[1, 1, 1]") {
    return canvas_scene(R"({"name": "T", "rect": {"size": [200, 100]}, "scale": )" + std::string(scale) + R"(,
                     "components": [{"type": "image"}, {"type": "button"}, {"type": "tombolscale", )" +
                        std::string(fields) + "}]}");
}

TEST_F(tombol, tombolscale_shrinks_or_squashes_while_held_and_comes_back_after) {
    struct kasus {
        const char* fields;
        vec3 ditekan;
    };
    for (const kasus& k : std::vector<kasus>{{R"("scale": 1.2)", {per_1_2, per_1_2, 1}},
                                             {R"("scale": 1.2, "pencet_gepeng": true)", {1.2f, per_1_2, 1}},
                                             {R"("scale": 2)", {0.5f, 0.5f, 1}}}) {
        SCOPED_TRACE(k.fields);
        load(tombol_skala(k.fields));
        press("Canvas/T");
        EXPECT_EQ(at("Canvas/T").local_scale(), k.ditekan);
        release("Canvas/T");
        EXPECT_EQ(at("Canvas/T").local_scale(), (vec3{1, 1, 1}));
    }
}

TEST_F(tombol, a_scale_of_zero_works_as_1_2_and_keeps_1_2_after_the_first_press) {
    load(tombol_skala(R"("scale": 0)"));
    press("Canvas/T");
    EXPECT_EQ(comp<tombolscale>("Canvas/T").scale, 1.2f);
    EXPECT_EQ(at("Canvas/T").local_scale(), (vec3{per_1_2, per_1_2, 1}));
}

TEST_F(tombol, a_second_pointer_down_scales_again_and_the_release_returns_to_the_remembered_scale) {
    load(tombol_skala(R"("scale": 2)", "[1.5, 0.5, 3]"));
    EXPECT_EQ(comp<tombolscale>("Canvas/T").Xawal, 1.5f);
    EXPECT_EQ(comp<tombolscale>("Canvas/T").Yawal, 0.5f);
    comp<tombolscale>("Canvas/T").on_pointer_down();
    EXPECT_EQ(at("Canvas/T").local_scale(), (vec3{0.75f, 0.25f, 1})) << "depth becomes 1";
    comp<tombolscale>("Canvas/T").on_pointer_down();
    EXPECT_EQ(at("Canvas/T").local_scale(), (vec3{0.375f, 0.125f, 1}));
    comp<tombolscale>("Canvas/T").on_pointer_up();
    EXPECT_EQ(at("Canvas/T").local_scale(), (vec3{1.5f, 0.5f, 1}));
}

TEST_F(tombol, tombolgelap_darkens_while_pressed_and_turns_plain_white_after) {
    load(canvas_scene(R"(
        {"name": "Sprite", "rect": {"size": [200, 100]},
         "components": [{"type": "touch_area"}, {"type": "sprite", "color": "#ff000080"},
                        {"type": "mesh", "material_color": "#00ff00"}, {"type": "tombolgelap"}]},
        {"name": "Mesh", "position": [300, 0], "rect": {"size": [200, 100]},
         "components": [{"type": "touch_area"}, {"type": "sprite", "color": "#ff0000"},
                        {"type": "mesh", "material_color": "#00ff00"}, {"type": "tombolgelap", "triD": true}]},
        {"name": "Mesh Lain", "components": [{"type": "mesh", "material_color": "#00ff00"}]})"));
    const color gelap{0.8f, 0.8f, 0.8f, 1.0f};
    const color putih{1, 1, 1, 1};
    const color hijau{0, 1, 0, 1};
    press("Canvas/Sprite");
    EXPECT_EQ(comp<sprite>("Canvas/Sprite").tint, gelap);
    EXPECT_EQ(comp<mesh>("Canvas/Sprite").material_color, hijau);
    release("Canvas/Sprite");
    EXPECT_EQ(comp<sprite>("Canvas/Sprite").tint, putih) << "not the tint it had before";

    press("Canvas/Mesh");
    EXPECT_EQ(comp<mesh>("Canvas/Mesh").material_color, gelap);
    EXPECT_EQ(comp<sprite>("Canvas/Mesh").tint, (color{1, 0, 0, 1}));
    EXPECT_EQ(comp<mesh>("Canvas/Mesh Lain").material_color, hijau);
    release("Canvas/Mesh");
    EXPECT_EQ(comp<mesh>("Canvas/Mesh").material_color, putih);
}

} // namespace
} // namespace kr::testing
