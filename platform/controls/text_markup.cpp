#include "platform/controls/text_markup.h"

#include <array>
#include <cctype>
#include <charconv>
#include <utility>

namespace kr {

namespace {

struct named_color {
    std::string_view name;
    std::uint32_t rgb = 0;
};

constexpr std::array<named_color, 22> named_colors{{
    {"red", 0xff0000},    {"green", 0x008000},   {"blue", 0x0000ff},    {"yellow", 0xffff00},
    {"white", 0xffffff},  {"black", 0x000000},   {"orange", 0xffa500},  {"purple", 0x800080},
    {"grey", 0x808080},   {"gray", 0x808080},    {"brown", 0xa52a2a},   {"cyan", 0x00ffff},
    {"aqua", 0x00ffff},   {"magenta", 0xff00ff}, {"fuchsia", 0xff00ff}, {"lime", 0x00ff00},
    {"navy", 0x000080},   {"maroon", 0x800000},  {"olive", 0x808000},   {"teal", 0x008080},
    {"silver", 0xc0c0c0}, {"pink", 0xffc0cb},
}};

// The value of hexadecimal digits that fill `digits` exactly.
std::optional<unsigned> hex_value(std::string_view digits) {
    unsigned v = 0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v, 16);
    if (ec != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return v;
}

std::optional<color> hex_color(std::string_view digits) {
    // Each channel one digit (#rgb, doubled) or two (#rrggbb, #rrggbbaa).
    const std::size_t width = digits.size() == 3 ? 1 : 2;
    if (digits.size() != 3 && digits.size() != 6 && digits.size() != 8) {
        return std::nullopt;
    }
    std::array<float, 4> channels{1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t c = 0; c * width < digits.size(); ++c) {
        const std::optional<unsigned> v = hex_value(digits.substr(c * width, width));
        if (!v) {
            return std::nullopt;
        }
        channels[c] = static_cast<float>(width == 1 ? *v * 17 : *v) / 255.0f;
    }
    return color{channels[0], channels[1], channels[2], channels[3]};
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) {
            return false;
        }
    }
    return true;
}

// Appends text to the paragraph's last span when the colour is the same, so spans stay few.
void append(text_paragraph& paragraph, std::string_view text, color tint, bool marked) {
    if (text.empty()) {
        return;
    }
    if (!paragraph.empty() && paragraph.back().tint == tint && paragraph.back().marked == marked) {
        paragraph.back().text.append(text);
        return;
    }
    paragraph.push_back({std::string(text), tint, marked});
}

} // namespace

std::optional<color> markup_color(std::string_view name) {
    if (!name.empty() && name.front() == '#') {
        return hex_color(name.substr(1));
    }
    for (const named_color& n : named_colors) {
        if (same_name(name, n.name)) {
            return color{static_cast<float>((n.rgb >> 16) & 0xff) / 255.0f,
                         static_cast<float>((n.rgb >> 8) & 0xff) / 255.0f,
                         static_cast<float>(n.rgb & 0xff) / 255.0f, 1.0f};
        }
    }
    return std::nullopt;
}

std::vector<text_paragraph> parse_markup(std::string_view text, color base, markup_mode mode) {
    std::vector<text_paragraph> paragraphs(1);
    std::vector<color> open;
    auto current = [&]() { return open.empty() ? base : open.back(); };
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            paragraphs.emplace_back();
            ++i;
            continue;
        }
        if (c == '\t') {
            append(paragraphs.back(), " ", current(), !open.empty());
            ++i;
            continue;
        }
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            ++i;
            continue;
        }
        if (c == '<' && mode == markup_mode::rich) {
            const std::size_t close = text.find('>', i);
            const std::string_view tag =
                close == std::string_view::npos ? std::string_view{} : text.substr(i + 1, close - i - 1);
            if (tag == "/color") {
                if (!open.empty()) {
                    open.pop_back();
                }
                i = close + 1;
                continue;
            }
            if (tag.starts_with("color=")) {
                std::string_view value = tag.substr(6);
                if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
                    value.back() == value.front()) {
                    value = value.substr(1, value.size() - 2);
                }
                if (const std::optional<color> named = markup_color(value)) {
                    open.push_back({named->r, named->g, named->b, named->a * base.a});
                    i = close + 1;
                    continue;
                }
            }
        }
        // Plain text up to the next character that needs a look of its own.
        std::size_t end = i + 1;
        while (end < text.size() && text[end] != '<' && static_cast<unsigned char>(text[end]) >= 0x20 &&
               text[end] != 0x7f) {
            ++end;
        }
        append(paragraphs.back(), text.substr(i, end - i), current(), !open.empty());
        i = end;
    }
    return paragraphs;
}

} // namespace kr
