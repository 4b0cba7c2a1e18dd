// Texts drawn with a chain of fonts: every character the game shows has a face that draws it, signs Andika
// lacks come from a later face, and a text measures as wide as it is drawn.
#include "platform/render/font_finder.h"
#include "platform/render/font_set.h"
#include "platform/render/text_cache.h"

#include "tests/platform/render/render_fixture.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace kr::testing {
namespace {

const std::filesystem::path source_dir = KR_SOURCE_DIR;

std::string read_all(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void collect_strings(const nlohmann::json& value, std::vector<std::string>& out) {
    if (value.is_string()) {
        out.push_back(value.get<std::string>());
    } else if (value.is_structured()) {
        for (const nlohmann::json& item : value) {
            collect_strings(item, out);
        }
    }
}

// Every text the game ships: each packaged text file whole, and every string of every scene.
std::map<std::string, std::vector<std::string>> shipped_texts() {
    std::map<std::string, std::vector<std::string>> texts;
    for (const auto& entry : std::filesystem::directory_iterator(source_dir / "assets" / "text")) {
        texts[entry.path().filename().string()].push_back(read_all(entry.path()));
    }
    for (const auto& entry : std::filesystem::directory_iterator(source_dir / "scenes")) {
        if (entry.path().extension() == ".json") {
            collect_strings(nlohmann::json::parse(read_all(entry.path())),
                            texts[entry.path().filename().string()]);
        }
    }
    return texts;
}

std::string hex(char32_t c) {
    char out[16];
    std::snprintf(out, sizeof out, "U+%04X", static_cast<unsigned>(c));
    return out;
}

TEST(font_chain_test, every_character_of_every_shipped_text_has_a_glyph_in_both_weights) {
    const font_set fonts(find_fonts(font_folders(source_dir / "assets" / "fonts")));
    ASSERT_TRUE(fonts.usable());
    const auto texts = shipped_texts();
    ASSERT_TRUE(texts.contains("mata_uang.txt"));
    ASSERT_TRUE(texts.contains("main.json"));
    std::set<std::string> missing;
    std::size_t checked = 0;
    for (const auto& [file, strings] : texts) {
        for (const std::string& text : strings) {
            for (std::size_t at = 0; at < text.size();) {
                const char32_t c = next_code_point(text, at);
                if (c < 0x20 || c == 0x7F) {
                    continue;
                }
                ++checked;
                for (font_weight weight : {font_weight::regular, font_weight::bold}) {
                    if (!fonts.covers(c, weight)) {
                        missing.insert(hex(c) + (weight == font_weight::bold ? " bold" : "") + " in " + file);
                    }
                }
            }
        }
    }
    EXPECT_GT(checked, 1000u);
    EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

TEST(font_chain_test, text_is_cut_into_runs_of_one_face_each) {
    const font_set fonts(find_fonts(font_folders(source_dir / "assets" / "fonts")));
    ASSERT_TRUE(fonts.usable());
    std::vector<font_run> runs;
    struct case_ {
        std::string text;
        std::vector<std::pair<std::size_t, std::size_t>> ranges;
    };
    const std::vector<case_> cases{
        {"Rupiah", {{0, 6}}},
        // Bengali, Thai and Khmer signs each leave Andika for a face of their own.
        {"Taka \u09F3", {{0, 5}, {5, 8}}},
        {"\u0E3F1", {{0, 3}, {3, 4}}},
        {"\u17DB", {{0, 3}}},
        // A combining accent stays with its letter.
        {"e\u0301", {{0, 3}}},
        // A broken byte is read alone and drawn with the first face.
        {"a\xFF"
         "b",
         {{0, 3}}},
        {"", {}},
    };
    for (const case_& c : cases) {
        fonts.split(c.text, font_weight::regular, runs);
        std::vector<std::pair<std::size_t, std::size_t>> got;
        for (const font_run& r : runs) {
            got.emplace_back(r.begin, r.end);
        }
        EXPECT_EQ(got, c.ranges) << c.text;
    }
    fonts.split("\u09F3 \u0E3F \u17DB", font_weight::bold, runs);
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_NE(runs[0].face, 0u);
    EXPECT_EQ(runs[1].face, 0u);
    EXPECT_NE(runs[2].face, runs[0].face);
    EXPECT_NE(runs[4].face, runs[2].face);
}

// Texts drawn by the text cache onto a white picture, to be looked at.
class drawn_texts {
  public:
    drawn_texts()
        : target_(SDL_CreateRGBSurfaceWithFormat(0, 1024, 128, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer_(SDL_CreateSoftwareRenderer(target_.get())),
          fonts_(find_fonts(font_folders(source_dir / "assets" / "fonts"))), cache_(renderer_.get(), fonts_) {
    }

    const font_set& fonts() const { return fonts_; }
    const texture_entry* get(const std::string& text, int px, font_weight weight) {
        return cache_.get(text, px, weight, color{0, 0, 0, 1}, 1);
    }
    // The first and last rows with ink in columns [x0, x1) of the text drawn at the top left.
    std::pair<int, int> ink_rows(const texture_entry& t, int x0, int x1) {
        SDL_FillRect(target_.get(), nullptr, SDL_MapRGB(target_->format, 255, 255, 255));
        const SDL_Rect to{0, 0, t.width, t.height};
        SDL_RenderCopy(renderer_.get(), t.texture.get(), nullptr, &to);
        SDL_RenderPresent(renderer_.get());
        std::pair<int, int> rows{-1, -1};
        for (int y = 0; y < t.height; ++y) {
            for (int x = x0; x < x1; ++x) {
                const auto* row = static_cast<const Uint8*>(target_->pixels) + y * target_->pitch;
                SDL_Color c{};
                SDL_GetRGBA(reinterpret_cast<const Uint32*>(row)[x], target_->format, &c.r, &c.g, &c.b, &c.a);
                if (is_dark(c)) {
                    rows.first = rows.first < 0 ? y : rows.first;
                    rows.second = y;
                }
            }
        }
        return rows;
    }

  private:
    surface_ptr target_;
    renderer_ptr renderer_;
    font_set fonts_;
    text_cache cache_;
};

TEST(font_chain_test, a_text_of_several_faces_is_drawn_as_wide_as_it_measures) {
    drawn_texts texts;
    const font_set& fonts = texts.fonts();
    for (const std::string text : {"Bangladesh: Taka \u09F3", "Thailand \u0E3F dan Kamboja \u17DB", "Rp2.000",
                                   "\u09F3 \u0E3F \u17DB"}) {
        for (int px : {18, 40}) {
            const texture_entry* regular = texts.get(text, px, font_weight::regular);
            const texture_entry* bold = texts.get(text, px, font_weight::bold);
            ASSERT_NE(regular, nullptr);
            ASSERT_NE(bold, nullptr);
            EXPECT_EQ(static_cast<float>(regular->width), fonts.width(text, px)) << text << " " << px;
            EXPECT_EQ(static_cast<float>(bold->width), fonts.bold().width(text, px)) << text << " " << px;
        }
    }
}

TEST(font_chain_test, a_sign_from_another_face_sits_on_the_line_alone_as_after_a_letter) {
    drawn_texts texts;
    const int px = 60;
    for (const std::string sign : {"\u09F3", "\u0E3F", "\u17DB"}) {
        const texture_entry* alone = texts.get(sign, px, font_weight::regular);
        const texture_entry* after = texts.get("B" + sign, px, font_weight::regular);
        ASSERT_NE(alone, nullptr);
        ASSERT_NE(after, nullptr);
        EXPECT_EQ(alone->height, after->height) << sign;
        const auto rows_alone = texts.ink_rows(*alone, 0, alone->width);
        const int b = static_cast<int>(texts.fonts().width("B", px));
        EXPECT_GE(rows_alone.first, 0) << sign;
        EXPECT_EQ(rows_alone, texts.ink_rows(*after, b, after->width)) << sign;
    }
}

using font_chain_screen_test = render_fixture;

// Each sign next to a character no font has (drawn as the first face's empty box): they must differ.
TEST_F(font_chain_screen_test, currency_signs_andika_lacks_are_not_drawn_as_empty_boxes) {
    for (const std::string sign : {"\u09F3", "\u0E3F", "\u17DB"}) {
        load(canvas_scene(R"({"name": "Sign", "position": [-100, 0], "rect": {"size": [120, 120]},
                               "components": [{"type": "label", "text": ")" +
                          sign + R"(", "font_size": 80, "color": "#000000"}]},
                              {"name": "Box", "position": [100, 0], "rect": {"size": [120, 120]},
                               "components": [{"type": "label", "text": "\u0378", "font_size": 80,
                                               "color": "#000000"}]})"));
        step();
        draw();
        // The two boxes are x 480..600 and 680..800, y 300..420.
        int differing = 0;
        for (int y = 300; y < 420; ++y) {
            for (int x = 0; x < 120; ++x) {
                differing += is_dark(pixel(480 + x, y)) != is_dark(pixel(680 + x, y)) ? 1 : 0;
            }
        }
        EXPECT_GT(count(480, 300, 600, 420, is_dark), 100) << sign;
        EXPECT_GT(differing, 100) << sign;
    }
}

} // namespace
} // namespace kr::testing
