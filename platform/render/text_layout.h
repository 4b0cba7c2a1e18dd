#pragma once

#include "platform/controls/text_markup.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kr {

// Measures text for layout at a font size in pixels.
class text_metrics {
  public:
    text_metrics() = default;
    text_metrics(const text_metrics&) = delete;
    text_metrics& operator=(const text_metrics&) = delete;
    virtual ~text_metrics() = default;

    virtual float width(std::string_view utf8, int pixel_size) const = 0;
    // The distance from one line's top to the next one's.
    virtual float line_height(int pixel_size) const = 0;
};

// A piece of a laid-out line: text of one colour, `x` pixels from the line's left edge.
struct laid_piece {
    std::string text;
    color tint{};
    bool marked = false;
    float x = 0.0f;
    float width = 0.0f;
};

struct laid_line {
    std::vector<laid_piece> pieces;
    float width = 0.0f;
};

// Lines of text at one font size; `width` is the widest line, `height` all lines together.
struct text_block {
    std::vector<laid_line> lines;
    int pixel_size = 0;
    float line_height = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

enum class wrap_mode : std::uint8_t {
    wrap,    // lines break at blanks (inside a word too long for a line) to stay within the width
    no_wrap, // lines break only at line feeds
};

// Lays paragraphs out in lines no wider than `max_width`. Blanks where a line wraps are dropped; blanks
// inside a line, and at the start of a paragraph, are kept.
text_block layout_text(const std::vector<text_paragraph>& paragraphs, const text_metrics& metrics,
                       int pixel_size, float max_width, wrap_mode wrap);

// The largest font size from `pixel_size` down to half of it whose layout fits `width` × `height`; the
// half size when none does.
text_block fit_text(const std::vector<text_paragraph>& paragraphs, const text_metrics& metrics,
                    int pixel_size, float width, float height, wrap_mode wrap);

enum class horizontal_align : std::uint8_t { left, center, right };
enum class vertical_align : std::uint8_t { top, middle, bottom };

// Where a line of `line_width` starts in a box of `box_width`, and a block of `block_height` in a box of
// `box_height` (a block taller than its box overflows at both ends when centred).
float align_offset(horizontal_align align, float box_width, float line_width);
float align_offset(vertical_align align, float box_height, float block_height);

} // namespace kr
