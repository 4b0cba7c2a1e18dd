// Screen pixels, canvas units and world units convert into each other at every window shape.
#include "platform/scene/camera.h"

#include "tests/platform/scene/scene_fixture.h"

#include <gmock/gmock.h>

namespace kr::testing {
namespace {

// Coordinates of about a thousand units keep six significant digits in a float.
constexpr float close = 1e-3f;

struct window_shape {
    int width;
    int height;
    float canvas_width; // 720 units high, as wide as the shape allows
};

const window_shape shapes[] = {{1280, 720, 1280.0f}, {1024, 768, 960.0f}, {2400, 1080, 1600.0f}};

class screen_conversion : public scene_fixture {
  protected:
    void SetUp() override {
        load(canvas_scene(R"(
            {"name": "Full", "rect": {"anchor": "stretch", "size": [0, 0]}},
            {"name": "Corner", "position": [0, 0], "rect": {"anchor": "top_left", "size": [100, 100]}},
            {"name": "Edge", "position": [-10, 20], "rect": {"anchor": "bottom_right", "size": [60, 40]}})",
                          "", "[3, -2, -10]"));
        step();
    }
    const object& canvas_object() const { return at("Canvas"); }
    const camera* cam() const { return rt.main_camera(); }
};

TEST_F(screen_conversion, the_canvas_fills_the_screen_and_its_corners_are_the_screens_corners) {
    for (const window_shape& s : shapes) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        rt.set_screen_size(s.width, s.height);
        const float w = static_cast<float>(s.width);
        const float h = static_cast<float>(s.height);
        const rect_area r = canvas_object().local_rect();
        EXPECT_FLOAT_EQ(r.width, s.canvas_width);
        EXPECT_FLOAT_EQ(r.height, 720.0f);

        const struct {
            vec2 screen;
            vec2 local;
        } corners[] = {{{0, 0}, {-s.canvas_width / 2, 360}},
                       {{w, h}, {s.canvas_width / 2, -360}},
                       {{w / 2, h / 2}, {0, 0}},
                       {{0, h}, {-s.canvas_width / 2, -360}}};
        for (const auto& c : corners) {
            const auto local = rt.screen_to_canvas_local(canvas_object(), c.screen);
            ASSERT_TRUE(local.has_value());
            EXPECT_NEAR(local->x, c.local.x, close);
            EXPECT_NEAR(local->y, c.local.y, close);
        }

        // Orthographic size 5: the screen is 10 world units high around the camera at (3, -2).
        const vec3 top_left = rt.screen_to_world(cam(), {0, 0});
        EXPECT_NEAR(top_left.x, 3.0f - 5.0f * w / h, close);
        EXPECT_NEAR(top_left.y, 3.0f, close);

        const auto full = rt.screen_rect(at("Canvas/Full"));
        ASSERT_TRUE(full.has_value());
        EXPECT_NEAR(full->x, 0.0f, close);
        EXPECT_NEAR(full->y, 0.0f, close);
        EXPECT_NEAR(full->width, w, close);
        EXPECT_NEAR(full->height, h, close);
        // A canvas unit is h / 720 pixels whatever the shape.
        const float pixels = h / 720.0f;
        const auto corner = rt.screen_rect(at("Canvas/Corner"));
        ASSERT_TRUE(corner.has_value());
        EXPECT_NEAR(corner->x, 0.0f, close);
        EXPECT_NEAR(corner->y, 0.0f, close);
        EXPECT_NEAR(corner->width, 100.0f * pixels, close);
        EXPECT_NEAR(corner->height, 100.0f * pixels, close);
        const auto edge = rt.screen_rect(at("Canvas/Edge"));
        ASSERT_TRUE(edge.has_value());
        EXPECT_NEAR(edge->x + edge->width, w - 10.0f * pixels, close);
        EXPECT_NEAR(edge->y + edge->height, h - 20.0f * pixels, close);
    }
}

TEST_F(screen_conversion, screen_canvas_and_world_points_make_exact_round_trips) {
    for (const window_shape& s : shapes) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        rt.set_screen_size(s.width, s.height);
        const vec3 origin = canvas_object().world_position();
        const vec3 scale = canvas_object().world_scale();
        for (float x = -s.canvas_width / 2; x <= s.canvas_width / 2; x += s.canvas_width / 8) {
            for (float y = -360.0f; y <= 360.0f; y += 90.0f) {
                const vec3 world{origin.x + x * scale.x, origin.y + y * scale.y, 0.0f};
                const vec2 screen = rt.world_to_screen(cam(), world);
                const auto local = rt.screen_to_canvas_local(canvas_object(), screen);
                ASSERT_TRUE(local.has_value());
                EXPECT_NEAR(local->x, x, close);
                EXPECT_NEAR(local->y, y, close);
                const vec3 back = rt.screen_to_world(cam(), screen);
                EXPECT_NEAR(back.x, world.x, close * scale.x);
                EXPECT_NEAR(back.y, world.y, close * scale.y);
            }
        }
    }
}

TEST_F(screen_conversion, a_canvas_without_a_camera_is_drawn_in_screen_pixels) {
    load(R"({"objects": [{"name": "Overlay", "rect": {"size": [1280, 720]},
        "components": [{"type": "canvas", "reference_height": 720}],
        "children": [{"name": "Corner", "rect": {"anchor": "top_left", "size": [100, 100]}}]}]})");
    rt.set_screen_size(2400, 1080);
    const auto corner = rt.screen_rect(at("Overlay/Corner"));
    ASSERT_TRUE(corner.has_value());
    EXPECT_NEAR(corner->x, 0.0f, close);
    EXPECT_NEAR(corner->y, 0.0f, close);
    EXPECT_NEAR(corner->width, 150.0f, close);
    const auto local = rt.screen_to_canvas_local(at("Overlay"), {2400, 1080});
    ASSERT_TRUE(local.has_value());
    EXPECT_NEAR(local->x, 800.0f, close);
    EXPECT_NEAR(local->y, -360.0f, close);
}

} // namespace
} // namespace kr::testing
