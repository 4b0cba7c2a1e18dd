#include "platform/controls/text_markup.h"

#include <gtest/gtest.h>

namespace kr {
namespace {

constexpr color base{0.1f, 0.2f, 0.3f, 0.5f};

TEST(MarkupColor, NamesAndHexForms) {
    struct row {
        const char* name;
        std::optional<color> want;
    };
    const row rows[] = {
        {"yellow", color{1.0f, 1.0f, 0.0f, 1.0f}},
        {"Yellow", color{1.0f, 1.0f, 0.0f, 1.0f}},
        {"grey", color{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1.0f}},
        {"gray", color{128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1.0f}},
        {"navy", color{0.0f, 0.0f, 128 / 255.0f, 1.0f}},
        {"#ff8000", color{1.0f, 128 / 255.0f, 0.0f, 1.0f}},
        {"#FF800080", color{1.0f, 128 / 255.0f, 0.0f, 128 / 255.0f}},
        {"#f80", color{1.0f, 136 / 255.0f, 0.0f, 1.0f}},
        {"#ff80", std::nullopt},
        {"#gg0000", std::nullopt},
        {"golden", std::nullopt},
        {"", std::nullopt},
    };
    for (const row& r : rows) {
        EXPECT_EQ(markup_color(r.name), r.want) << r.name;
    }
}

TEST(ParseMarkup, ColoursNestAndAnOpenTagRunsToTheEnd) {
    const auto p =
        parse_markup("a<color=red>b<color=#0000ff>c</color>d</color>e<color=lime>f", base, markup_mode::rich);
    ASSERT_EQ(p.size(), 1u);
    const color red{1.0f, 0.0f, 0.0f, base.a};
    const color blue{0.0f, 0.0f, 1.0f, base.a};
    const color lime{0.0f, 1.0f, 0.0f, base.a};
    const text_paragraph want{{"a", base, false}, {"b", red, true},   {"c", blue, true},
                              {"d", red, true},   {"e", base, false}, {"f", lime, true}};
    EXPECT_EQ(p[0], want);
}

TEST(ParseMarkup, LineFeedsSplitParagraphsAndColoursCarryOver) {
    const auto p =
        parse_markup("Saya ingin\n<color=yellow>Rp5.000,-   Rp500,-\n\nakhir", base, markup_mode::rich);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0], (text_paragraph{{"Saya ingin", base, false}}));
    EXPECT_EQ(p[1], (text_paragraph{{"Rp5.000,-   Rp500,-", {1.0f, 1.0f, 0.0f, base.a}, true}}));
    EXPECT_TRUE(p[2].empty());
    EXPECT_EQ(p[3][0].text, "akhir");
    EXPECT_TRUE(p[3][0].marked);
}

TEST(ParseMarkup, WhatIsNotAColourTagStaysAsWritten) {
    struct row {
        const char* text;
        const char* shown;
    };
    const row rows[] = {
        {"<b>tebal</b>", "<b>tebal</b>"}, {"<color=golden>x</color>", "<color=golden>x"},
        {"1 < 2 > 0", "1 < 2 > 0"},       {"a <color=red", "a <color=red"},
        {"</color>stray", "stray"},       {"tab\there\r", "tab here"},
    };
    for (const row& r : rows) {
        const auto p = parse_markup(r.text, base, markup_mode::rich);
        std::string shown;
        for (const text_span& s : p.front()) {
            shown += s.text;
        }
        EXPECT_EQ(shown, r.shown) << r.text;
    }
}

TEST(ParseMarkup, PlainModeShowsTags) {
    const auto p = parse_markup("<color=red>Budi</color>", base, markup_mode::plain);
    EXPECT_EQ(p[0], (text_paragraph{{"<color=red>Budi</color>", base, false}}));
}

} // namespace
} // namespace kr
