// What the renderer puts on screen for each control, checked in the pixels it draws.
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/controls/layout.h"
#include "platform/device/resources.h"
#include "platform/media/video_backend.h"
#include "platform/media/video_player.h"

#include "tests/platform/render/render_fixture.h"

namespace kr::testing {
namespace {

// The canvas is 720 units high on a 720-pixel screen: one unit is one pixel, (0, 0) the screen's centre.
using scene_renderer_test = render_fixture;

TEST_F(scene_renderer_test, a_red_picture_is_red_where_its_rectangle_is_and_nowhere_else) {
    load(canvas_scene(R"(
        {"name": "Red", "position": [-200, 0], "rect": {"size": [200, 100]},
         "components": [{"type": "image", "sprite": "merah"}]},
        {"name": "Green", "position": [200, 0], "rect": {"size": [100, 100]},
         "components": [{"type": "image", "sprite": "putih", "color": "#00ff00"}]},
        {"name": "Plain", "position": [0, 200], "rect": {"size": [50, 50]},
         "components": [{"type": "image", "color": [0, 0, 1, 1]}]},
        {"name": "Shade", "position": [0, -200], "rect": {"size": [300, 100]},
         "components": [{"type": "image", "color": [0, 0, 0, 0.5]}]})"));
    step();
    draw();
    // Red covers x 340..540, y 310..410.
    EXPECT_TRUE(is_red(pixel(440, 360)));
    EXPECT_EQ(count(341, 311, 539, 409, [](SDL_Color c) { return !is_red(c); }), 0);
    for (auto [x, y] : {std::pair{338, 360}, {542, 360}, {440, 308}, {440, 412}}) {
        EXPECT_TRUE(is_sky(pixel(x, y))) << x << "," << y;
    }
    const SDL_Color green = pixel(840, 360);
    EXPECT_EQ(green.r, 0);
    EXPECT_EQ(green.g, 255);
    EXPECT_EQ(green.b, 0);
    const SDL_Color blue = pixel(640, 160);
    EXPECT_EQ(blue.b, 255);
    EXPECT_EQ(blue.r, 0);
    // Half-black over the sky (140, 204, 242), to within one step.
    const SDL_Color shade = pixel(640, 560);
    EXPECT_NEAR(shade.r, 70, 1);
    EXPECT_NEAR(shade.g, 102, 1);
    EXPECT_NEAR(shade.b, 121, 1);
    EXPECT_TRUE(is_sky(pixel(640 + 155, 560)));
}

TEST_F(scene_renderer_test, a_picture_larger_than_the_screen_is_made_only_as_far_as_it_shows) {
    std::ofstream(images() / "dua.svg") << R"(<svg width="200" height="100" viewBox="0 0 200 100">)"
                                        << R"(<rect width="100" height="100" fill="#ff0000"/>)"
                                        << R"(<rect x="100" width="100" height="100" fill="#0000ff"/></svg>)";
    // Twice the screen's width: x -640..1920, so the seam of red and blue runs down the middle.
    load(canvas_scene(R"({"name": "Latar", "rect": {"size": [2560, 720]},
                          "components": [{"type": "image", "sprite": "dua"}]})"));
    step();
    const draw_list& list = draw();
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].area, (pixel_rect{0.0f, 0.0f, 1280.0f, 720.0f}));
    EXPECT_TRUE(is_red(pixel(10, 360)));
    EXPECT_TRUE(is_red(pixel(635, 360)));
    EXPECT_EQ(pixel(645, 360).b, 255);
    EXPECT_EQ(pixel(1270, 10).b, 255);
}

TEST_F(scene_renderer_test, a_covering_picture_keeps_its_shape_and_is_cut_to_its_rectangle) {
    // 2:1, a red square between blue sides, drawn into a square of 100 × 100 at x 590..690, y 310..410.
    std::ofstream(images() / "lebar.svg")
        << R"(<svg width="200" height="100" viewBox="0 0 200 100">)"
        << R"(<rect width="200" height="100" fill="#0000ff"/>)"
        << R"(<rect x="50" width="100" height="100" fill="#ff0000"/></svg>)";
    const char* scene = R"({"name": "Latar", "rect": {"size": [100, 100]},
                           "components": [{"type": "image", "sprite": "lebar", "cover": %s}]})";
    char text[512];
    std::snprintf(text, sizeof text, scene, "false");
    load(canvas_scene(text));
    step();
    draw();
    // Stretched, the square is squeezed to half the width and the blue sides show.
    EXPECT_EQ(pixel(595, 360).b, 255);
    EXPECT_EQ(pixel(685, 360).b, 255);
    std::snprintf(text, sizeof text, scene, "true");
    load(canvas_scene(text));
    step();
    draw();
    // Covering, the red square fills the rectangle and the overflowing blue sides are cut off.
    EXPECT_EQ(count(590, 310, 690, 410, [](SDL_Color c) { return !is_red(c); }), 0);
    EXPECT_EQ(count(540, 300, 590, 420, [](SDL_Color c) { return !is_sky(c); }), 0);
    EXPECT_EQ(count(690, 300, 740, 420, [](SDL_Color c) { return !is_sky(c); }), 0);
}

TEST_F(scene_renderer_test, a_missing_or_broken_picture_is_an_outline_and_one_log_line) {
    std::ofstream(images() / "rusak.svg") << "<svg width=\"10\" height=\"10\"><path d=\"M 0 0 L";
    std::ofstream(images() / "sampah.svg") << "\x89PNG bukan gambar";
    load(canvas_scene(R"({"name": "Gone", "rect": {"size": [200, 100]},
                          "components": [{"type": "image", "sprite": "hilang"}]},
                         {"name": "Broken", "position": [0, 200], "rect": {"size": [100, 100]},
                          "components": [{"type": "image", "sprite": "sampah"}]},
                         {"name": "Cut", "position": [0, -200], "rect": {"size": [100, 100]},
                          "components": [{"type": "image", "sprite": "rusak"}]})"));
    step();
    ::testing::internal::CaptureStderr();
    draw();
    step();
    draw();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("render: missing picture"), std::string::npos) << log;
    EXPECT_NE(log.find("hilang.svg"), std::string::npos) << log;
    EXPECT_NE(log.find("sampah.svg"), std::string::npos) << log;
    // One line for each picture that cannot be drawn, however many frames try; the cut-off file still
    // draws what it has.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    EXPECT_TRUE(is_dark(pixel(540, 360)));
    EXPECT_TRUE(is_sky(pixel(640, 360)));
}

TEST_F(scene_renderer_test, a_label_draws_its_text_inside_its_rectangle_in_its_colours) {
    load(canvas_scene(R"(
        {"name": "Text", "rect": {"size": [400, 100]},
         "components": [{"type": "label", "text": "Halo <color=red>MERAH</color>", "font_size": 48,
                         "color": "#000000"}]})"));
    step();
    draw();
    // The rectangle is x 440..840, y 310..410.
    const int inside = count(440, 310, 840, 410, is_dark);
    EXPECT_GT(inside, 300);
    EXPECT_GT(count(440, 310, 840, 410, is_red), 300);
    EXPECT_EQ(count(0, 0, 1280, 300, [](SDL_Color c) { return !is_sky(c); }), 0);
    EXPECT_EQ(count(0, 420, 1280, 720, [](SDL_Color c) { return !is_sky(c); }), 0);
}

TEST_F(scene_renderer_test, fit_shrinks_a_long_text_into_its_rectangle) {
    const char* scene = R"(
        {"name": "Text", "rect": {"size": [400, 60]},
         "components": [{"type": "label", "text": "Rp100.000,- dan Rp50.000,-", "font_size": 48,
                         "color": "#000000", "wrap": false, "fit": %s}]})";
    auto outside = [this] {
        // The rectangle is x 440..840, y 330..390.
        return count(0, 0, 435, 720, is_dark) + count(845, 0, 1280, 720, is_dark);
    };
    char text[512];
    std::snprintf(text, sizeof text, scene, "false");
    load(canvas_scene(text));
    step();
    draw();
    EXPECT_GT(outside(), 0) << "the text without fit should be too wide for this test";
    std::snprintf(text, sizeof text, scene, "true");
    load(canvas_scene(text));
    step();
    draw();
    EXPECT_EQ(outside(), 0);
    EXPECT_GT(count(440, 330, 840, 390, is_dark), 100);
}

TEST_F(scene_renderer_test, an_input_field_keeps_its_text_inside_and_its_end_in_view) {
    // The field is x 490..790, y 330..390; the placeholder is grey, the typed text its own colour.
    load(canvas_scene(R"({"name": "Nama", "rect": {"size": [300, 60]},
                          "components": [{"type": "image", "color": "#ffffff"},
                                         {"type": "input_field", "placeholder": "Ketik nama", "color": "#000000"}]})"));
    step();
    draw();
    auto grey = [](SDL_Color c) { return c.r == c.g && c.g == c.b && c.r > 100 && c.r < 200; };
    EXPECT_GT(count(490, 330, 790, 390, grey), 50);
    EXPECT_EQ(count(490, 330, 790, 390, is_dark), 0);
    at("Canvas/Nama").get<input_field>()->text =
        "Namaku sangat panjang sekali sampai tidak muat di kolom ini";
    step();
    draw();
    EXPECT_EQ(count(0, 0, 488, 720, is_dark) + count(792, 0, 1280, 720, is_dark), 0);
    // The end of the text sits against the right margin.
    EXPECT_GT(count(740, 330, 790, 390, is_dark), 20);
}

TEST_F(scene_renderer_test, an_overlong_text_or_a_giant_font_size_is_cut_to_what_a_screen_can_show) {
    load(canvas_scene(R"(
        {"name": "Panjang", "position": [0, 200], "rect": {"size": [600, 60]},
         "components": [{"type": "label", "wrap": false, "color": "#000000", "font_size": 40}]},
        {"name": "Bungkus", "position": [0, -100], "rect": {"size": [600, 200]},
         "components": [{"type": "label", "color": "#000000"}]},
        {"name": "Raksasa", "rect": {"size": [600, 60]},
         "components": [{"type": "label", "text": "Halo", "font_size": 2000000, "color": "#000000"}]})"));
    std::string name;
    for (int i = 0; i < 200000; ++i) {
        name += "Budi ";
    }
    at("Canvas/Panjang").get<label>()->text = name;
    at("Canvas/Bungkus").get<label>()->text = std::string(1 << 20, 'x');
    step();
    const draw_list& list = draw();
    ASSERT_FALSE(list.commands.empty());
    for (const draw_command& c : list.commands) {
        EXPECT_LE(c.area.width, 4096.0f);
        EXPECT_LE(c.area.height, 1024.0f);
    }
    EXPECT_GT(count(340, 140, 940, 200, is_dark), 100);
}

TEST_F(scene_renderer_test, a_scroll_view_shows_its_content_only_inside_itself) {
    load(canvas_scene(R"(
        {"name": "View", "rect": {"size": [300, 100]},
         "components": [{"type": "scroll_view", "content": "Canvas/View/Content"}],
         "children": [{"name": "Content", "rect": {"size": [300, 400]},
                       "components": [{"type": "image", "sprite": "merah"}]}]})"));
    step();
    draw();
    // The view is x 490..790, y 310..410; its content hangs 300 units below it.
    EXPECT_TRUE(is_red(pixel(640, 360)));
    EXPECT_TRUE(is_sky(pixel(640, 430)));
    EXPECT_TRUE(is_sky(pixel(640, 600)));
}

// A list of 100 rows of 40 units (a red picture and a text) in a view of 100: the view (x 490..790,
// y 310..410) shows rows 0 and 1 whole and the top half of row 2.
std::string long_list() {
    std::string rows;
    for (int i = 0; i < 100; ++i) {
        rows += std::string(i > 0 ? "," : "") + R"({"name": "Baris )" + std::to_string(i) +
                R"(", "rect": {"size": [300, 40]}, "components": [{"type": "image", "sprite": "merah"}],
                "children": [{"name": "Teks", "rect": {"anchor": "stretch", "size": [0, 0]},
                  "components": [{"type": "label", "text": "Baris ke-)" +
                std::to_string(i) + R"(", "font_size": 30, "color": "#000000", "wrap": false}]}]})";
    }
    return R"({"name": "View", "rect": {"size": [300, 100]},
               "components": [{"type": "scroll_view", "content": "Canvas/View/Content"}],
               "children": [{"name": "Content", "rect": {"anchor": "top", "pivot": [0.5, 1], "size": [300, 0]},
                             "components": [{"type": "vertical_layout", "fit_height": true}],
                             "children": [)" +
           rows + "]}]}";
}

TEST_F(scene_renderer_test, a_list_draws_only_the_rows_in_its_view_and_the_rows_scrolled_into_it) {
    load(canvas_scene(long_list()));
    const pixel_rect view{490.0f, 310.0f, 300.0f, 100.0f};
    auto meets_view = [&view](const pixel_rect& r) {
        return r.x < view.x + view.width && view.x < r.x + r.width && r.y < view.y + view.height &&
               view.y < r.y + r.height;
    };
    // Nothing that is drawn lies wholly outside the view, and each row shown is drawn whole: its
    // picture and its text.
    auto check = [&](int first_row, int last_row) {
        step();
        const draw_list& list = draw();
        int pictures = 0;
        for (const draw_command& c : list.commands) {
            if (c.op != draw_op::clip && c.op != draw_op::unclip) {
                EXPECT_TRUE(meets_view(c.area)) << c.area.x << "," << c.area.y;
                ++pictures;
            }
        }
        EXPECT_EQ(pictures, 2 * (last_row - first_row + 1));
    };
    check(0, 2);
    // Row 2 is half inside: its picture and the top of its text show at the view's bottom edge.
    EXPECT_TRUE(is_red(pixel(500, 405)));
    EXPECT_GT(count(490, 395, 790, 410, is_dark), 0);
    EXPECT_TRUE(is_sky(pixel(640, 415)));
    // Scrolled to the end, the last rows come into the view (row 97 by its bottom half).
    at("Canvas/View").get<scroll_view>()->vertical_position = 0.0f;
    check(97, 99);
    EXPECT_TRUE(is_red(pixel(500, 315)));
    EXPECT_GT(count(490, 310, 790, 330, is_dark), 0);
    // And back to the top.
    at("Canvas/View").get<scroll_view>()->vertical_position = 1.0f;
    check(0, 2);
}

TEST_F(scene_renderer_test, a_text_that_overflows_its_rectangle_into_view_is_drawn) {
    // Each rectangle lies wholly off the screen; its large text reaches in over the edge.
    for (const char* wrap : {"false", "true"}) {
        SCOPED_TRACE(wrap);
        char scene[512];
        std::snprintf(scene, sizeof scene, R"(
            {"name": "Atas", "position": [0, 376], "rect": {"size": [600, 28]},
             "components": [{"type": "label", "text": "Halo", "font_size": 90, "color": "#000000",
                             "wrap": %s}]},
            {"name": "Kiri", "position": [-700, 0], "rect": {"size": [100, 60]},
             "components": [{"type": "label", "text": "Halo halo halo halo halo", "font_size": 40,
                             "color": "#000000", "align": "left", "wrap": false}]})",
                      wrap);
        load(canvas_scene(scene));
        step();
        draw();
        EXPECT_GT(count(340, 0, 940, 20, is_dark), 0) << "the top text";
        EXPECT_GT(count(0, 330, 20, 390, is_dark), 0) << "the text left of the screen";
    }
}

TEST_F(scene_renderer_test, a_disabled_or_held_button_tints_its_picture) {
    load(canvas_scene(R"(
        {"name": "On", "position": [-200, 0], "rect": {"size": [100, 100]},
         "components": [{"type": "image", "sprite": "putih"}, {"type": "button"}]},
        {"name": "Off", "position": [200, 0], "rect": {"size": [100, 100]},
         "components": [{"type": "image", "sprite": "putih"}, {"type": "button", "interactable": false}]})"));
    step();
    draw();
    EXPECT_EQ(pixel(440, 360).r, 255);
    EXPECT_LT(pixel(840, 360).r, 200);
    rt.queue_pointer({pointer_action::down, 440.0f, 360.0f});
    step();
    draw();
    ASSERT_TRUE(at("Canvas/On").get<button>()->held());
    EXPECT_EQ(pixel(440, 360).r, 199);
}

TEST_F(scene_renderer_test, a_disabled_buttons_caption_dims_with_its_picture) {
    const char* caption = R"(, "children": [{"name": "label", "rect": {"anchor": "stretch", "size": [0, 0]},
        "components": [{"type": "label", "text": "MM", "font_size": 90, "bold": true, "color": "#000000"}]}]})";
    load(canvas_scene(std::string(R"({"name": "On", "position": [-200, 0], "rect": {"size": [200, 120]},
         "components": [{"type": "image", "sprite": "putih"}, {"type": "button"}])") +
                      caption + R"(, {"name": "Off", "position": [200, 0], "rect": {"size": [200, 120]},
         "components": [{"type": "image", "sprite": "putih"}, {"type": "button", "interactable": false}])" +
                      caption));
    // The darkest pixel of each caption: black on an available button, faded on one that is not.
    const auto darkest = [&](int x0) {
        int least = 255;
        for (int y = 300; y < 420; ++y) {
            for (int x = x0; x < x0 + 200; ++x) {
                least = std::min(least, static_cast<int>(pixel(x, y).r));
            }
        }
        return least;
    };
    step();
    draw();
    EXPECT_LT(darkest(340), 20);
    EXPECT_GT(darkest(740), 50);
    at("Canvas/Off").get<button>()->interactable = true;
    draw();
    EXPECT_LT(darkest(740), 20);
}

TEST_F(scene_renderer_test, world_sprites_and_meshes_are_placed_through_the_camera) {
    // Orthographic size 5: 720 pixels show 10 units, 72 pixels a unit.
    load(canvas_scene("", R"(
        {"name": "Coin", "position": [0, 0, 0], "components": [{"type": "sprite", "picture": "merah", "size": [2, 2]}]},
        {"name": "Box", "position": [-5, 0, 0], "components": [{"type": "mesh", "material_color": "#0000ff", "size": [2, 1]}]},
        {"name": "Hidden", "position": [5, 0, 0], "components": [{"type": "sprite", "picture": "merah", "enabled": false}]})"));
    step();
    draw();
    EXPECT_TRUE(is_red(pixel(640 + 70, 360)));
    EXPECT_TRUE(is_sky(pixel(640 + 75, 360)));
    const SDL_Color box = pixel(280, 360);
    EXPECT_EQ(box.b, 255);
    EXPECT_EQ(box.r, 0);
    EXPECT_TRUE(is_sky(pixel(280 - 71, 360 - 35))) << "the mesh's corners are round";
    EXPECT_TRUE(is_sky(pixel(640 + 360, 360)));
}

TEST_F(scene_renderer_test, a_video_fills_its_rectangle_without_changing_shape_and_follows_its_frames) {
    resources packaged{KR_SOURCE_DIR};
    video_backend videos{decode_thread::caller};
    rt.services().assets = &packaged;
    rt.services().video = &videos;
    // A 16:9 video in a 4:3 rectangle (x 320..960, y 120..600): bands of 60 pixels stay free above and below.
    load(canvas_scene(R"({"name": "Layar", "rect": {"size": [640, 480]},
                          "components": [{"type": "video_player", "clip": "kenal_rupiah.mp4"}]})"));
    step(2);
    const draw_list& first = draw();
    ASSERT_EQ(first.commands.size(), 1u);
    const std::uint64_t still = first.commands[0].texture_id;
    EXPECT_EQ(first.commands[0].area, (pixel_rect{320.0f, 180.0f, 640.0f, 360.0f}));
    EXPECT_FALSE(is_sky(pixel(640, 360)));
    EXPECT_TRUE(is_sky(pixel(640, 170)));
    EXPECT_TRUE(is_sky(pixel(640, 550)));
    comp<video_player>("Canvas/Layar").set_current_frame(200);
    step();
    EXPECT_NE(draw().commands[0].texture_id, still);
    load(canvas_scene(""));
    step();
    EXPECT_TRUE(draw().commands.empty());
}

TEST_F(scene_renderer_test, while_a_video_is_on_screen_only_the_pictures_and_texts_it_shows_are_kept) {
    resources packaged{KR_SOURCE_DIR};
    video_backend videos{decode_thread::caller};
    rt.services().assets = &packaged;
    rt.services().video = &videos;
    const std::string picture_and_text = R"(
        {"name": "Pic", "rect": {"size": [400, 400]}, "components": [{"type": "image", "sprite": "merah"}]},
        {"name": "Text", "position": [0, 300], "rect": {"size": [400, 60]},
         "components": [{"type": "label", "text": "Skor 10"}]})";
    load(canvas_scene(picture_and_text));
    step();
    draw();
    const std::size_t first_screen = renderer().texture_bytes();
    ASSERT_GE(first_screen, std::size_t{400 * 400 * 4});
    // Another screen without a video: the first one's pictures stay, to be shown again at once.
    load(canvas_scene(R"({"name": "Pic", "rect": {"size": [100, 100]},
                          "components": [{"type": "image", "sprite": "putih"}]})"));
    step();
    draw();
    EXPECT_EQ(renderer().texture_bytes(), first_screen + 100 * 100 * 4);
    // A screen with a video and a small picture drawn after it: only that picture is kept.
    load(canvas_scene(R"(
        {"name": "Layar", "rect": {"size": [640, 360]},
         "components": [{"type": "video_player", "clip": "kenal_rupiah.mp4"}]},
        {"name": "Pic", "position": [0, 300], "rect": {"size": [50, 50]},
         "components": [{"type": "image", "sprite": "putih"}]})"));
    step(2);
    const draw_list& with_video = draw();
    ASSERT_EQ(with_video.commands.size(), 2u);
    EXPECT_EQ(renderer().texture_bytes(), std::size_t{50 * 50 * 4});
    const SDL_Color small = pixel(640, 60);
    EXPECT_TRUE(small.r > 240 && small.g > 240 && small.b > 240);
}

TEST_F(scene_renderer_test, a_frame_at_rest_is_the_same_list_of_the_same_textures) {
    load(canvas_scene(R"(
        {"name": "Text", "rect": {"size": [400, 100]}, "components": [{"type": "label", "text": "Skor 10"}]},
        {"name": "Pic", "position": [0, 200], "rect": {"size": [100, 100]},
         "components": [{"type": "image", "sprite": "merah"}]})"));
    step();
    const draw_list first = draw();
    step();
    EXPECT_EQ(draw(), first);
    at("Canvas/Text").get<label>()->text = "Skor 15";
    step();
    EXPECT_NE(draw(), first);
}

TEST_F(scene_renderer_test, without_a_font_texts_are_left_out_after_one_log_line) {
    ::testing::internal::CaptureStderr();
    renderer({});
    load(canvas_scene(R"({"name": "Text", "rect": {"size": [400, 100]},
                          "components": [{"type": "label", "text": "Halo", "color": "#000000"},
                                         {"type": "input_field", "placeholder": "Nama"}]})"));
    step();
    draw();
    draw();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("render: no font found"), std::string::npos) << log;
    EXPECT_EQ(count(0, 0, 1280, 720, [](SDL_Color c) { return !is_sky(c); }), 0);
}

} // namespace
} // namespace kr::testing
