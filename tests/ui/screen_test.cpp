// Screen fitting: the camera bands by aspect ratio and the two-column grid.
#include "platform/controls/layout.h"
#include "platform/scene/camera.h"
#include "ui/screen.h"

#include "tests/shell/komponen_fixture.h"

namespace kr::testing {
namespace {

TEST(pas_untuk, each_aspect_ratio_gets_its_band_and_bounds_belong_to_the_band_above) {
    struct kasus {
        float aspect;
        float ortho;
        float fov;
    };
    for (const kasus& k : std::vector<kasus>{{4.0f / 3.0f, 6.64f, 32.7f},
                                             {1.3999f, 6.64f, 32.7f},
                                             {1.4f, 5.92f, 29.2f},
                                             {3.0f / 2.0f, 5.92f, 29.2f},
                                             {1.51f, 5.55f, 27.5f},
                                             {16.0f / 10.0f, 5.55f, 27.5f},
                                             {1.65f, 5.32f, 26.4f},
                                             {5.0f / 3.0f, 5.32f, 26.4f},
                                             {1.7f, 5.2f, 25.8f},
                                             {1.75f, 5.0f, 24.6f},
                                             {16.0f / 9.0f, 5.0f, 24.6f},
                                             {1.7999f, 5.0f, 24.6f}}) {
        const auto p = pas_untuk(k.aspect);
        ASSERT_TRUE(p) << k.aspect;
        EXPECT_EQ(p->orthographic_size, k.ortho) << k.aspect;
        EXPECT_EQ(p->field_of_view, k.fov) << k.aspect;
    }
    for (float wide : {1.8f, 2.0f, 20.0f / 9.0f}) {
        EXPECT_FALSE(pas_untuk(wide)) << wide;
    }
}

class screen_uji : public komponen_fixture {
  protected:
    void load_cameras() {
        load(R"({"objects": [
            {"name": "Main Camera", "position": [0, 0, -10],
             "components": [{"type": "camera", "orthographic_size": 4}, {"type": "screen"}]},
            {"name": "Kamera 3D", "position": [0, 0, -10],
             "components": [{"type": "camera", "orthographic": false, "field_of_view": 40}, {"type": "screen_3D"}]}]})");
    }
    float ortho() { return comp<camera>("Main Camera").orthographic_size; }
    float fov() { return comp<camera>("Kamera 3D").field_of_view; }
};

TEST_F(screen_uji, cameras_follow_the_screen_shape_and_keep_their_values_from_1_8_up) {
    rt.set_screen_size(1024, 768);
    load_cameras();
    EXPECT_EQ(ortho(), 6.64f);
    EXPECT_EQ(fov(), 32.7f);
    rt.set_screen_size(1280, 720);
    step();
    EXPECT_EQ(ortho(), 5.0f);
    EXPECT_EQ(fov(), 24.6f);

    rt.set_screen_size(2400, 1080);
    load_cameras();
    EXPECT_EQ(ortho(), 4.0f);
    EXPECT_EQ(fov(), 40.0f);
}

TEST_F(screen_uji, the_grid_gets_two_cells_to_a_row_and_follows_a_resize) {
    load(canvas_scene(R"({"name": "Grid", "rect": {"size": [900, 400]},
                  "components": [{"type": "grid_layout", "cell_size": [100, 120]}, {"type": "flexible_box_layout"}]})"));
    EXPECT_EQ(comp<grid_layout>("Canvas/Grid").cell_size, (vec2{450.0f, 120.0f}));
    at("Canvas/Grid").rect()->size_delta = {600.0f, 400.0f};
    step();
    EXPECT_EQ(comp<grid_layout>("Canvas/Grid").cell_size, (vec2{300.0f, 120.0f}));
}

} // namespace
} // namespace kr::testing
