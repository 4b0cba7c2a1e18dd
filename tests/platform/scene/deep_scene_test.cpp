// The real game on scenes nested deep: up to the limit a scene loads, runs and draws; past it, and
// for JSON nested far deeper, the game stops with one message and status 2 instead of running out of stack.
#include "tests/support/game_copy.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace kr::testing {
namespace {

using ::testing::HasSubstr;

// A canvas holding a chain of `depth` objects, the innermost a red rectangle filling the screen; `inside`
// goes into the innermost object's label text.
std::string nested_scene(int depth, const std::string& inside = "\"x\"") {
    std::string chain;
    for (int i = 1; i < depth - 1; ++i) {
        chain += R"({"name": "d", "rect": {"anchor": "stretch", "size": [0, 0]}, "children": [)";
    }
    chain += R"({"name": "d", "rect": {"anchor": "stretch", "size": [0, 0]}, "components": [)"
             R"({"type": "image", "color": "#ff0000"}, {"type": "label", "text": )" +
             inside + "}]}";
    for (int i = 1; i < depth - 1; ++i) {
        chain += "]}";
    }
    return R"({"objects": [
        {"name": "Main Camera", "position": [0, 0, -10],
         "components": [{"type": "camera", "orthographic": true, "orthographic_size": 360}]},
        {"name": "Canvas", "rect": {"size": [1280, 720]},
         "components": [{"type": "canvas", "camera": "Main Camera", "reference_height": 720}],
         "children": [)" +
           chain + "]}]}";
}

TEST(deep_scene, nested_to_the_limit_it_loads_runs_draws_and_goes) {
    game_copy game;
    game_copy::write(game.scenes() / "dalam.json", nested_scene(256));
    const std::filesystem::path png = game.scratch() / "dalam.png";
    const game_outcome o =
        game.run("--headless --scene dalam --frames 5 --screenshot '" + png.string() + "'");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.err, "");
    EXPECT_TRUE(std::filesystem::exists(png));
}

TEST(deep_scene, nested_too_deep_it_stops_with_one_message) {
    struct too_deep {
        const char* what;
        std::string scene;
        const char* message;
    };
    const std::string arrays(20000, '[');
    const too_deep cases[] = {
        {"one object past the limit", nested_scene(257),
         "dalam.json: objects[1]: objects nested more than 256 deep"},
        {"objects 20,000 deep", nested_scene(20000),
         "dalam.json: objects[1]: objects nested more than 256 deep"},
        {"a value of arrays 20,000 deep", nested_scene(3, arrays + std::string(20000, ']')),
         "(label).text: expected a text"},
    };
    for (const too_deep& c : cases) {
        SCOPED_TRACE(c.what);
        game_copy game;
        game_copy::write(game.scenes() / "dalam.json", c.scene);
        const game_outcome o = game.run("--headless --scene dalam --frames 1");
        EXPECT_EQ(o.status, 2);
        EXPECT_THAT(o.err, HasSubstr(c.message));
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    }
}

} // namespace
} // namespace kr::testing
