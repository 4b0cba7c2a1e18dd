#include "platform/render/text_layout.h"

#include <algorithm>
#include <limits>

namespace kr {

namespace {

constexpr std::size_t none = std::numeric_limits<std::size_t>::max();

struct glyph {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t span = 0;
    bool blank = false;
};

// The paragraph as one text, with the byte range and span of each code point.
struct flat_paragraph {
    std::string text;
    std::vector<glyph> glyphs;
    const text_paragraph* source = nullptr;
};

flat_paragraph flatten(const text_paragraph& p) {
    flat_paragraph f;
    f.source = &p;
    for (std::size_t s = 0; s < p.size(); ++s) {
        const std::string& t = p[s].text;
        for (std::size_t i = 0; i < t.size();) {
            std::size_t j = i + 1;
            while (j < t.size() && (static_cast<unsigned char>(t[j]) & 0xC0) == 0x80) {
                ++j;
            }
            const std::size_t at = f.text.size();
            f.text.append(t, i, j - i);
            f.glyphs.push_back({at, f.text.size(), s, t[i] == ' '});
            i = j;
        }
    }
    return f;
}

class line_builder {
  public:
    line_builder(const flat_paragraph& f, const text_metrics& m, int px) : f_(f), m_(m), px_(px) {}

    // The width of glyphs [a, b), measured one span at a time.
    float width(std::size_t a, std::size_t b) const {
        float w = 0.0f;
        while (a < b) {
            std::size_t e = a + 1;
            while (e < b && f_.glyphs[e].span == f_.glyphs[a].span) {
                ++e;
            }
            w += m_.width(bytes(a, e), px_);
            a = e;
        }
        return w;
    }

    laid_line make(std::size_t a, std::size_t b) const {
        laid_line line;
        while (a < b) {
            std::size_t e = a + 1;
            while (e < b && f_.glyphs[e].span == f_.glyphs[a].span) {
                ++e;
            }
            laid_piece piece;
            piece.text = std::string(bytes(a, e));
            const text_span& span = (*f_.source)[f_.glyphs[a].span];
            piece.tint = span.tint;
            piece.marked = span.marked;
            piece.x = line.width;
            piece.width = m_.width(piece.text, px_);
            line.width += piece.width;
            line.pieces.push_back(std::move(piece));
            a = e;
        }
        return line;
    }

  private:
    std::string_view bytes(std::size_t a, std::size_t b) const {
        return std::string_view(f_.text).substr(f_.glyphs[a].begin,
                                                f_.glyphs[b - 1].end - f_.glyphs[a].begin);
    }

    const flat_paragraph& f_;
    const text_metrics& m_;
    int px_;
};

struct line_range {
    std::size_t begin = none; // none: an empty line
    std::size_t end = 0;
};

// A last line of one short word reads badly ("ya!" alone under a full line): when the line above has more
// than one word, its last word moves down to join it, if the two fit on a line that is still no longer
// than the one above.
void keep_last_word_company(const flat_paragraph& f, const line_builder& lines, float max_width,
                            std::vector<line_range>& ranges) {
    if (ranges.size() < 2) {
        return;
    }
    line_range& above = ranges[ranges.size() - 2];
    line_range& last = ranges.back();
    if (above.begin == none || last.begin == none || last.begin == 0 || !f.glyphs[last.begin - 1].blank) {
        return;
    }
    for (std::size_t g = last.begin; g < last.end; ++g) {
        if (f.glyphs[g].blank) {
            return;
        }
    }
    if (lines.width(last.begin, last.end) > max_width / 3.0f) {
        return;
    }
    // The start of the last word above, and the end of the words before it.
    std::size_t word = above.end;
    while (word > above.begin && !f.glyphs[word - 1].blank) {
        --word;
    }
    std::size_t words_end = word;
    while (words_end > above.begin && f.glyphs[words_end - 1].blank) {
        --words_end;
    }
    // The pair must fit, and the line above stay the longer one (not "Rp" above "5.000,- lagi").
    const float moved = lines.width(word, last.end);
    if (words_end == above.begin || moved > max_width || lines.width(above.begin, words_end) < moved) {
        return;
    }
    above.end = words_end;
    last.begin = word;
}

void layout_paragraph(const text_paragraph& p, const text_metrics& m, int px, float max_width, wrap_mode wrap,
                      std::vector<laid_line>& out) {
    const flat_paragraph f = flatten(p);
    const line_builder lines(f, m, px);
    const bool wrapping = wrap == wrap_mode::wrap && max_width > 0.0f;
    const std::size_t n = f.glyphs.size();

    std::vector<line_range> ranges;
    std::size_t line_begin = none;
    std::size_t line_end = 0;
    bool has_word = false;
    bool first_line = true;

    auto emit = [&](std::size_t end) {
        ranges.push_back({line_begin, end});
        line_begin = none;
        has_word = false;
        first_line = false;
    };

    for (std::size_t t = 0; t < n;) {
        std::size_t e = t + 1;
        while (e < n && f.glyphs[e].blank == f.glyphs[t].blank) {
            ++e;
        }
        if (f.glyphs[t].blank) {
            if (!has_word && first_line) {
                // Blanks that start the paragraph indent it.
                line_begin = t;
                line_end = e;
            }
            t = e;
            continue;
        }
        // Lines are measured whole, as they will be drawn: a sum of word widths can be narrower than the
        // line that holds them, and a line that only seems to fit spoils the fitting of the label.
        const float with_word = line_begin == none ? lines.width(t, e) : lines.width(line_begin, e);
        if (wrapping && has_word && with_word > max_width) {
            emit(line_end);
        }
        if (line_begin == none) {
            line_begin = t;
        }
        // A word longer than a whole line is broken where the line is full.
        while (wrapping && lines.width(line_begin, e) > max_width && e - t > 1) {
            std::size_t lo = 1;
            std::size_t hi = e - t - 1;
            while (lo < hi) {
                const std::size_t mid = (lo + hi + 1) / 2;
                if (lines.width(line_begin, t + mid) <= max_width) {
                    lo = mid;
                } else {
                    hi = mid - 1;
                }
            }
            emit(t + lo);
            t += lo;
            line_begin = t;
        }
        line_end = e;
        has_word = true;
        t = e;
    }
    if (has_word) {
        emit(line_end);
    } else {
        emit(line_begin == none ? 0 : line_begin);
    }
    if (wrapping) {
        keep_last_word_company(f, lines, max_width, ranges);
    }
    for (const line_range& r : ranges) {
        out.push_back(r.begin == none ? laid_line{} : lines.make(r.begin, r.end));
    }
}

} // namespace

text_block layout_text(const std::vector<text_paragraph>& paragraphs, const text_metrics& metrics,
                       int pixel_size, float max_width, wrap_mode wrap) {
    text_block block;
    block.pixel_size = pixel_size;
    block.line_height = metrics.line_height(pixel_size);
    for (const text_paragraph& p : paragraphs) {
        layout_paragraph(p, metrics, pixel_size, max_width, wrap, block.lines);
    }
    for (const laid_line& l : block.lines) {
        block.width = std::max(block.width, l.width);
    }
    block.height = block.line_height * static_cast<float>(block.lines.size());
    return block;
}

text_block fit_text(const std::vector<text_paragraph>& paragraphs, const text_metrics& metrics,
                    int pixel_size, float width, float height, wrap_mode wrap) {
    // Half a pixel of slack, so a text measured exactly as wide as its box counts as fitting.
    auto fits = [&](const text_block& b) { return b.width <= width + 0.5f && b.height <= height + 0.5f; };
    text_block best = layout_text(paragraphs, metrics, pixel_size, width, wrap);
    if (fits(best) || pixel_size <= 1) {
        return best;
    }
    int lo = std::max(1, (pixel_size + 1) / 2);
    int hi = pixel_size - 1;
    best = layout_text(paragraphs, metrics, lo, width, wrap);
    if (!fits(best)) {
        return best;
    }
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        text_block tried = layout_text(paragraphs, metrics, mid, width, wrap);
        if (fits(tried)) {
            lo = mid;
            best = std::move(tried);
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

float align_offset(horizontal_align align, float box_width, float line_width) {
    switch (align) {
    case horizontal_align::left:
        return 0.0f;
    case horizontal_align::center:
        return (box_width - line_width) * 0.5f;
    case horizontal_align::right:
        return box_width - line_width;
    }
    return 0.0f;
}

float align_offset(vertical_align align, float box_height, float block_height) {
    switch (align) {
    case vertical_align::top:
        return 0.0f;
    case vertical_align::middle:
        return (box_height - block_height) * 0.5f;
    case vertical_align::bottom:
        return box_height - block_height;
    }
    return 0.0f;
}

} // namespace kr
