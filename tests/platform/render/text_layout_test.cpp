#include "platform/render/text_layout.h"

#include <gtest/gtest.h>

namespace kr {
namespace {

// Every code point is half the font size wide; a line is the font size high.
class even_metrics : public text_metrics {
  public:
    float width(std::string_view utf8, int pixel_size) const override {
        float n = 0.0f;
        for (unsigned char c : utf8) {
            n += (c & 0xC0) != 0x80 ? 1.0f : 0.0f;
        }
        return n * static_cast<float>(pixel_size) * 0.5f;
    }
    float line_height(int pixel_size) const override { return static_cast<float>(pixel_size); }
};

std::vector<std::string> line_texts(const text_block& b) {
    std::vector<std::string> out;
    for (const laid_line& l : b.lines) {
        std::string s;
        for (const laid_piece& p : l.pieces) {
            s += p.text;
        }
        out.push_back(s);
    }
    return out;
}

std::vector<text_paragraph> plain(const std::string& text) {
    return parse_markup(text, color{}, markup_mode::plain);
}

// A text and the lines it is laid out in.
struct row {
    const char* text;
    std::vector<std::string> lines;
};

// At 10 px a code point is 5 px wide, so 60 px hold 12 of them.
TEST(LayoutText, WrapsAtBlanksAndKeepsInnerAndLeadingBlanks) {
    const even_metrics m;
    const row rows[] = {
        {"satu dua tiga empat", {"satu dua", "tiga empat"}},
        {"Rp1.000,-   Rp500,-", {"Rp1.000,-", "Rp500,-"}},
        {"ab   cd", {"ab   cd"}},
        {"  menjorok ke dalam", {"  menjorok", "ke dalam"}},
        {"satu\n\ndua", {"satu", "", "dua"}},
        {"", {""}},
        {"abcdefghijklmnopqrstuvwxyz", {"abcdefghijkl", "mnopqrstuvwx", "yz"}},
        {"ab abcdefghijklmnop", {"ab", "abcdefghijkl", "mnop"}},
        {"ééééééééééééé", {"éééééééééééé", "é"}},
    };
    for (const row& r : rows) {
        const text_block b = layout_text(plain(r.text), m, 10, 60.0f, wrap_mode::wrap);
        EXPECT_EQ(line_texts(b), r.lines) << r.text;
        for (const laid_line& l : b.lines) {
            EXPECT_LE(l.width, 60.0f) << r.text;
        }
        EXPECT_FLOAT_EQ(b.height, 10.0f * static_cast<float>(r.lines.size())) << r.text;
    }
}

// A short word is not left alone on a paragraph's last line when the word before it can go down too.
TEST(LayoutText, AShortLastWordTakesTheWordBeforeItAlong) {
    const even_metrics m;
    const row rows[] = {
        {"aaaa bbbb cc dd", {"aaaa bbbb", "cc dd"}},
        {"aaaa bbbb cc dd\nx", {"aaaa bbbb", "cc dd", "x"}},
        {"satu dua tiga empat lima ya!", {"satu dua", "tiga empat", "lima ya!"}},
        // Left as they are: a last word of more than a third of the line, a line above of one word, a pair
        // that would not fit on one line, and one that would leave less above than below.
        {"aaaa bbbb cc ddddd", {"aaaa bbbb cc", "ddddd"}},
        {"abcdefghijk ya", {"abcdefghijk", "ya"}},
        {"a bbbbbbbbbb cc", {"a bbbbbbbbbb", "cc"}},
        {"Rp 5.000,- lagi", {"Rp 5.000,-", "lagi"}},
    };
    for (const row& r : rows) {
        const text_block b = layout_text(plain(r.text), m, 10, 60.0f, wrap_mode::wrap);
        EXPECT_EQ(line_texts(b), r.lines) << r.text;
    }
    const text_block unwrapped = layout_text(plain("aaaa bbbb cc dd"), m, 10, 60.0f, wrap_mode::no_wrap);
    EXPECT_EQ(line_texts(unwrapped), (std::vector<std::string>{"aaaa bbbb cc dd"}));
}

TEST(LayoutText, WithoutWrapOnlyLineFeedsBreak) {
    const even_metrics m;
    const text_block b = layout_text(plain("satu dua tiga empat\nlima"), m, 10, 60.0f, wrap_mode::no_wrap);
    EXPECT_EQ(line_texts(b), (std::vector<std::string>{"satu dua tiga empat", "lima"}));
    EXPECT_FLOAT_EQ(b.width, 95.0f);
}

TEST(LayoutText, ColouredPiecesSitOneAfterAnother) {
    const even_metrics m;
    const auto p = parse_markup("Rp <color=yellow>5.000</color>,- lagi", color{}, markup_mode::rich);
    const text_block b = layout_text(p, m, 10, 60.0f, wrap_mode::wrap);
    ASSERT_EQ(b.lines.size(), 2u);
    const laid_line& first = b.lines[0];
    ASSERT_EQ(first.pieces.size(), 3u);
    EXPECT_EQ(first.pieces[1].text, "5.000");
    EXPECT_TRUE(first.pieces[1].marked);
    EXPECT_FLOAT_EQ(first.pieces[1].x, 15.0f);
    EXPECT_FLOAT_EQ(first.pieces[2].x, 40.0f);
    EXPECT_EQ(first.pieces[2].text, ",-");
    EXPECT_FLOAT_EQ(first.width, 50.0f);
    EXPECT_EQ(line_texts(b)[1], "lagi");
}

TEST(FitText, TakesTheLargestSizeThatFits) {
    const even_metrics m;
    // "ab cd" is 5 code points: at 20 px it needs 50 × 20 on one line.
    const text_block fits = fit_text(plain("ab cd"), m, 40, 50.0f, 20.0f, wrap_mode::no_wrap);
    EXPECT_EQ(fits.pixel_size, 20);
    // Wrapped, 40 px needs two lines of 40 px (80 high) in a box 45 high: 22 px is the largest on two lines.
    const text_block wrapped = fit_text(plain("ab cd"), m, 40, 50.0f, 45.0f, wrap_mode::wrap);
    EXPECT_EQ(wrapped.pixel_size, 22);
    EXPECT_LE(wrapped.height, 45.0f);
    const text_block roomy = fit_text(plain("ab"), m, 40, 500.0f, 500.0f, wrap_mode::wrap);
    EXPECT_EQ(roomy.pixel_size, 40);
}

// Like even_metrics, but a text of ten or more code points measures one pixel more than its parts, as a
// real font's line can measure wider than its words measured one by one.
class kerning_metrics : public even_metrics {
  public:
    float width(std::string_view utf8, int pixel_size) const override {
        const float plain = even_metrics::width(utf8, pixel_size);
        return plain + (plain >= 5.0f * static_cast<float>(pixel_size) ? 1.0f : 0.0f);
    }
};

TEST(FitText, WrappedLinesAreMeasuredWholeSoTheFullSizeStillFits) {
    const kerning_metrics m;
    // At 10 px "aaaaa bbbbb" is 55 px by its parts but 56 px whole: each word takes a line of its own, and
    // the text keeps its full size in a box three lines high.
    const text_block b = fit_text(plain("aaaaa bbbbb ccccc"), m, 10, 55.0f, 30.0f, wrap_mode::wrap);
    EXPECT_EQ(b.pixel_size, 10);
    EXPECT_LE(b.width, 55.0f);
    EXPECT_EQ(line_texts(b), (std::vector<std::string>{"aaaaa", "bbbbb", "ccccc"}));
}

TEST(FitText, StopsAtHalfTheSizeWhenNothingFits) {
    const even_metrics m;
    const text_block b =
        fit_text(plain("terlalu panjang untuk kotak ini"), m, 31, 10.0f, 10.0f, wrap_mode::wrap);
    EXPECT_EQ(b.pixel_size, 16);
}

TEST(AlignOffset, PlacesLinesAndBlocksInTheirBox) {
    EXPECT_FLOAT_EQ(align_offset(horizontal_align::left, 100.0f, 40.0f), 0.0f);
    EXPECT_FLOAT_EQ(align_offset(horizontal_align::center, 100.0f, 40.0f), 30.0f);
    EXPECT_FLOAT_EQ(align_offset(horizontal_align::right, 100.0f, 40.0f), 60.0f);
    EXPECT_FLOAT_EQ(align_offset(vertical_align::middle, 50.0f, 70.0f), -10.0f);
    EXPECT_FLOAT_EQ(align_offset(vertical_align::bottom, 50.0f, 20.0f), 30.0f);
}

} // namespace
} // namespace kr
