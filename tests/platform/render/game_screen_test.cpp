// The real game: screenshots of headless runs and of a window, and the message when there is no display.
#include "tests/support/temp_folder.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/wait.h>

namespace kr::testing {
namespace {

struct outcome {
    int status = -1;
    std::string out;
    std::string err;
};

class game_screen : public ::testing::Test {
  protected:
    // Runs the game with `arguments` (and an environment prefix such as "env -u DISPLAY").
    outcome run(const std::string& arguments, const std::string& environment = "") const {
        const std::filesystem::path out = dir.path() / "out.txt";
        const std::filesystem::path err = dir.path() / "err.txt";
        const std::string command = environment + " '" KR_BINARY_DIR "/kenal-rupiah' " + arguments +
                                    " --seed 7 --data-dir '" + (dir.path() / "data").string() + "' >'" +
                                    out.string() + "' 2>'" + err.string() + "'";
        const int raw = std::system(command.c_str());
        outcome o;
        o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        o.out = read(out);
        o.err = read(err);
        return o;
    }
    static std::string read(const std::filesystem::path& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::string path(const std::string& name) const { return (dir.path() / name).string(); }

    // The PNG's size and how many different colours a sample of its pixels holds.
    struct picture {
        int width = 0;
        int height = 0;
        std::size_t colours = 0;
    };
    static picture look_at(const std::string& file) {
        picture p;
        SDL_Surface* s = IMG_Load(file.c_str());
        if (s == nullptr) {
            return p;
        }
        SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        p.width = argb->w;
        p.height = argb->h;
        std::set<Uint32> seen;
        for (int y = 0; y < argb->h; y += 7) {
            const auto* row =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
            for (int x = 0; x < argb->w; x += 7) {
                seen.insert(row[x]);
            }
        }
        p.colours = seen.size();
        SDL_FreeSurface(argb);
        return p;
    }

    temp_folder dir;
};

TEST_F(game_screen, the_driver_draws_the_main_menu_into_a_png) {
    std::ofstream(path("menu.txt")) << "load main\nframes 5\nscreenshot " << path("menu.png") << "\n";
    const outcome o = run("--headless --script '" + path("menu.txt") + "'");
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "ok\nok\nok\n");
    const picture p = look_at(path("menu.png"));
    EXPECT_EQ(p.width, 1280);
    EXPECT_EQ(p.height, 720);
    // A drawn menu, not a cleared screen: pictures and text make hundreds of colours.
    EXPECT_GT(p.colours, 100u);
}

TEST_F(game_screen, frames_and_screenshot_save_the_last_headless_frame_at_the_window_size) {
    const outcome o =
        run("--headless --scene opening --frames 3 --window 800x600 --screenshot '" + path("buka.png") + "'");
    ASSERT_EQ(o.status, 0) << o.err;
    const picture p = look_at(path("buka.png"));
    EXPECT_EQ(p.width, 800);
    EXPECT_EQ(p.height, 600);
    EXPECT_GT(p.colours, 50u);
}

TEST_F(game_screen, a_screenshot_that_cannot_be_written_fails_the_script) {
    std::ofstream(path("bad.txt")) << "load opening\nscreenshot " << path("no/such/folder/x.png") << "\n";
    const outcome o = run("--headless --script '" + path("bad.txt") + "'");
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "ok\n");
    EXPECT_NE(o.err.find("bad.txt:2: cannot write"), std::string::npos) << o.err;
}

TEST_F(game_screen, without_a_display_the_game_says_so_in_one_line) {
    const outcome o = run("--frames 1", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(o.status, 2);
    EXPECT_TRUE(o.err.starts_with("kenal-rupiah: needs a display (or --headless): ")) << o.err;
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
}

TEST_F(game_screen, a_window_shows_the_opening_and_saves_its_last_frame) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        GTEST_SKIP() << "no display (run the tests under xvfb-run to include the window)";
    }
    const outcome o = run("--frames 3 --window 960x540 --screenshot '" + path("jendela.png") + "'",
                          "env SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(o.status, 0) << o.err;
    const picture p = look_at(path("jendela.png"));
    EXPECT_EQ(p.width, 960);
    EXPECT_EQ(p.height, 540);
    EXPECT_GT(p.colours, 50u);
}

} // namespace
} // namespace kr::testing
