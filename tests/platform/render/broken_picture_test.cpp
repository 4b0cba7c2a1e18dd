// The real game on pictures it cannot draw: an empty file, one that cannot be read, one without a size
// and one that is no SVG at all. Each is logged once and drawn as an outline, headless and in a window.
#include "tests/support/game_copy.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

namespace kr::testing {
namespace {

struct shown_picture {
    const char* name;
    int x; // the box's centre, in the canvas's units from the screen's centre
};

// Left to right on a white screen, 240 × 200 each: the broken ones, then one that draws.
constexpr std::array<shown_picture, 5> pictures{
    {{"kosong", -520}, {"tak_terbaca", -260}, {"tanpa_ukuran", 0}, {"bukan_svg", 260}, {"logo", 520}}};
constexpr int box_width = 240;
constexpr int box_height = 200;

std::string scene_text() {
    std::string children;
    for (const shown_picture& p : pictures) {
        children += std::string(children.empty() ? "" : ",") + R"({"name": ")" + p.name +
                    R"(", "position": [)" + std::to_string(p.x) +
                    R"(, 0], "rect": {"size": [240, 200]}, "components": [)" +
                    R"({"type": "image", "sprite": ")" + p.name + R"("}]})";
    }
    return R"({"objects": [
        {"name": "Main Camera", "position": [0, 0, -10], "components": [
            {"type": "camera", "orthographic": true, "orthographic_size": 360, "background": "#ffffff"}]},
        {"name": "Canvas", "rect": {"size": [1280, 720]},
         "components": [{"type": "canvas", "camera": "Main Camera", "reference_height": 720}],
         "children": [)" +
           children + "]}]}";
}

class broken_picture : public ::testing::Test {
  protected:
    void SetUp() override {
        game_copy::write(game.scenes() / "gambar.json", scene_text());
        game_copy::write(game.images() / "kosong.svg", "");
        // A folder opens like a file but gives nothing to read.
        std::filesystem::create_directory(game.images() / "tak_terbaca.svg");
        game_copy::write(game.images() / "tanpa_ukuran.svg",
                         R"(<svg xmlns="http://www.w3.org/2000/svg"><g fill="red"></g></svg>)");
        game_copy::write(game.images() / "bukan_svg.svg", "GIF89a bukan gambar vektor");
        std::filesystem::create_symlink(std::filesystem::path(KR_SOURCE_DIR) / "assets/images/logo.svg",
                                        game.images() / "logo.svg");
    }

    // Whether the screenshot shows each broken picture as an outline with the screen's white inside, and
    // the good one drawn.
    static void expect_outlines(const std::filesystem::path& png) {
        SDL_Surface* loaded = IMG_Load(png.string().c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(loaded);
        ASSERT_EQ(s->w, 1280);
        auto pixel = [s](int x, int y) {
            return static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x] & 0xffffffu;
        };
        constexpr Uint32 white = 0xffffffu;
        for (const shown_picture& p : pictures) {
            SCOPED_TRACE(p.name);
            const int cx = 640 + p.x;
            if (std::string(p.name) == "logo") {
                EXPECT_NE(pixel(cx, 360), white);
                continue;
            }
            // Down the box's middle column: white, the dark top edge, white inside, the bottom edge, white.
            int edges = 0;
            bool on_edge = false;
            for (int y = 360 - box_height / 2 - 5; y <= 360 + box_height / 2 + 5; ++y) {
                const bool dark = (pixel(cx, y) & 0xff) < 0x80;
                edges += dark && !on_edge ? 1 : 0;
                on_edge = dark;
            }
            EXPECT_EQ(edges, 2);
            EXPECT_EQ(pixel(cx, 360), white);
            EXPECT_EQ(pixel(cx - box_width / 2 - 5, 360), white);
        }
        SDL_FreeSurface(s);
    }

    // Each broken picture is named in exactly one line of the log.
    static void expect_one_line_each(const std::string& err) {
        for (const shown_picture& p : pictures) {
            const std::string file = std::string(p.name) + ".svg";
            std::size_t lines = 0;
            for (std::size_t at = err.find(file); at != std::string::npos; at = err.find(file, at + 1)) {
                ++lines;
            }
            EXPECT_EQ(lines, std::string(p.name) == "logo" ? 0u : 1u) << file << " in:\n" << err;
        }
    }

    game_copy game;
};

TEST_F(broken_picture, headless_each_is_logged_once_and_drawn_as_an_outline_leaving_no_leak) {
    const std::filesystem::path png = game.scratch() / "headless.png";
    // No leak suppressions: a picture SDL_image cannot read must leave nothing behind either.
    const game_outcome o =
        game.run("--headless --scene gambar --frames 3 --screenshot '" + png.string() + "'", "LSAN_OPTIONS=");
    ASSERT_EQ(o.status, 0) << o.err;
    expect_one_line_each(o.err);
    expect_outlines(png);
}

TEST_F(broken_picture, in_a_window_each_is_drawn_as_an_outline) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no display";
    }
    const std::filesystem::path png = game.scratch() / "window.png";
    const game_outcome o = game.run("--scene gambar --frames 3 --screenshot '" + png.string() + "'");
    ASSERT_EQ(o.status, 0) << o.err;
    expect_one_line_each(o.err);
    expect_outlines(png);
}

} // namespace
} // namespace kr::testing
