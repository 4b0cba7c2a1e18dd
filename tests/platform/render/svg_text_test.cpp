#include "platform/render/svg_text.h"

#include <gtest/gtest.h>

namespace kr {
namespace {

TEST(SvgNaturalSize, FromTheRootElement) {
    struct row {
        const char* svg;
        std::optional<vec2> size;
    };
    const row rows[] = {
        {R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="200" viewBox="0 0 40 20">)",
         vec2{400.0f, 200.0f}},
        {R"(<?xml version="1.0"?><svg width="128px" height='64px'>)", vec2{128.0f, 64.0f}},
        {R"(<svg viewBox="0 0 300 100">)", vec2{300.0f, 100.0f}},
        {R"(<svg width="100%" height="100%" viewBox="0,0,16,9">)", vec2{16.0f, 9.0f}},
        {R"(<svg width="320" viewBox="0 0 16 9">)", vec2{320.0f, 180.0f}},
        {R"(<svg stroke-width="3" viewBox="0 0 10 10">)", vec2{10.0f, 10.0f}},
        {R"(<svg width="10">)", std::nullopt},
        {"not a picture", std::nullopt},
    };
    for (const row& r : rows) {
        EXPECT_EQ(svg_natural_size(r.svg), r.size) << r.svg;
    }
}

TEST(SvgStretched, ReplacesTheSizeAndReleasesTheAspect) {
    const std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="100" preserveAspectRatio="xMidYMid" viewBox="0 0 300 100"><rect width="300" height="100"/></svg>)";
    const auto out = svg_stretched(svg, {600, 50, 0, 0, 600, 50});
    ASSERT_TRUE(out);
    EXPECT_EQ(svg_natural_size(*out), (vec2{600.0f, 50.0f}));
    EXPECT_NE(out->find(R"(viewBox="0 0 300 100")"), std::string::npos) << *out;
    EXPECT_EQ(out->find("xMidYMid"), std::string::npos);
    EXPECT_NE(out->find(R"(preserveAspectRatio="none")"), std::string::npos);
    // The picture's own elements keep their sizes.
    EXPECT_NE(out->find(R"(<rect width="300" height="100"/>)"), std::string::npos);
    EXPECT_FALSE(svg_stretched(R"(<svg width="30" height="10"><rect/></svg>)", {60, 10, 0, 0, 60, 10}));
}

TEST(SvgStretched, APartNarrowsTheViewBox) {
    // The right half of the bottom half of a 1600 × 900 picture drawn at 800 × 450.
    const auto out = svg_stretched(R"(<svg width="1600" height="900" viewBox="0 0 160 90"></svg>)",
                                   {800, 450, 400, 225, 400, 225});
    ASSERT_TRUE(out);
    EXPECT_NE(out->find(R"(viewBox="80 45 80 45")"), std::string::npos) << *out;
    EXPECT_EQ(svg_natural_size(*out), (vec2{400.0f, 225.0f}));
}

} // namespace
} // namespace kr
