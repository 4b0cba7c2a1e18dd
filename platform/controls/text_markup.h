#pragma once

#include "platform/scene/math.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kr {

// A stretch of text in one colour.
struct text_span {
    std::string text;
    color tint{};
    // Coloured by a tag rather than by the label itself.
    bool marked = false;
    friend bool operator==(const text_span&, const text_span&) = default;
};

// One line of a label's text as written (the text split at its line feeds).
using text_paragraph = std::vector<text_span>;

enum class markup_mode : std::uint8_t {
    rich,  // <color=…>…</color> tags colour the text
    plain, // every character is shown as it is
};

// The colour a mark-up tag names: red, green, blue, yellow, white, black, orange, purple, grey or gray,
// brown, cyan, magenta, lime, navy and a few more (any case), or "#rgb", "#rrggbb", "#rrggbbaa".
std::optional<color> markup_color(std::string_view name);

// Splits a text into paragraphs at its line feeds and into spans of one colour. Colour tags nest; one
// left open colours the text to its end; a closing tag with nothing open is dropped; any other tag, or a
// colour the game does not know, stays in the text as written. A tag's colour keeps the label's alpha, so
// a label that fades fades all of its text. Tabs become blanks and other control characters are dropped.
std::vector<text_paragraph> parse_markup(std::string_view text, color base, markup_mode mode);

} // namespace kr
