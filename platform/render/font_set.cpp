#include "platform/render/font_set.h"

namespace kr {

namespace {

constexpr std::uint8_t not_worked_out = 0xFF;

// Marks drawn onto the character before them, and the joiners and selectors that shape it.
bool is_combining(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F) || (c >= 0xFE00 && c <= 0xFE0F) ||
           c == 0x200C || c == 0x200D;
}

} // namespace

char32_t next_code_point(std::string_view utf8, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 1;
    char32_t c = lead;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        least = 0x10000;
    } else if (lead >= 0x80) {
        ++at;
        return 0xFFFD;
    }
    if (at + length > utf8.size()) {
        ++at;
        return 0xFFFD;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return 0xFFFD;
        }
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++at;
        return 0xFFFD;
    }
    at += length;
    return c;
}

font_set::font_set(const font_chain& families) {
    TTF_Init();
    auto add = [](chain& to, const std::filesystem::path& file, const std::string& script, bool emboldened) {
        chain_face& f = to.emplace_back();
        f.file = file;
        f.script = script;
        f.emboldened = emboldened;
    };
    for (const font_files& f : families) {
        add(regular_, f.regular, f.script, false);
        add(bold_, f.bold.value_or(f.regular), f.script, !f.bold);
    }
    // A chain whose first face cannot be read draws nothing.
    if (!regular_.empty() && opened(regular_.front()) == nullptr) {
        regular_.clear();
        bold_.clear();
    }
    regular_choices_.ascii.fill(not_worked_out);
    bold_choices_.ascii.fill(not_worked_out);
}

font_set::~font_set() {
    regular_.clear();
    bold_.clear();
    TTF_Quit();
}

TTF_Font* font_set::opened(chain_face& f) const {
    if (!f.tried) {
        f.tried = true;
        // Read from its file as glyphs are needed, not held whole in memory: the game's few faces would
        // otherwise keep megabytes of which a menu uses some hundred glyphs.
        f.font.reset(TTF_OpenFont(f.file.c_str(), f.size));
        if (f.font) {
            TTF_SetFontHinting(f.font.get(), TTF_HINTING_LIGHT);
            TTF_SetFontDirection(f.font.get(), TTF_DIRECTION_LTR);
            if (!f.script.empty()) {
                TTF_SetFontScriptName(f.font.get(), f.script.c_str());
            }
            if (f.emboldened) {
                TTF_SetFontStyle(f.font.get(), TTF_STYLE_BOLD);
            }
        }
    }
    return f.font.get();
}

bool font_set::provides(chain_face& f, char32_t code_point) const {
    TTF_Font* font = opened(f);
    return font != nullptr && TTF_GlyphIsProvided32(font, code_point) != 0;
}

std::size_t font_set::first_with(font_weight weight, char32_t code_point) const {
    chain& c = faces(weight);
    choices& known = weight == font_weight::bold ? bold_choices_ : regular_choices_;
    if (code_point < known.ascii.size() && known.ascii[code_point] != not_worked_out) {
        return known.ascii[code_point];
    }
    if (code_point >= known.ascii.size()) {
        if (auto hit = known.others.find(code_point); hit != known.others.end()) {
            return hit->second;
        }
    }
    std::size_t chosen = 0;
    while (chosen < c.size() && !provides(c[chosen], code_point)) {
        ++chosen;
    }
    if (code_point < known.ascii.size()) {
        known.ascii[code_point] = static_cast<std::uint8_t>(chosen);
    } else {
        known.others.emplace(code_point, chosen);
    }
    return chosen;
}

bool font_set::covers(char32_t code_point, font_weight weight) const {
    return first_with(weight, code_point) < faces(weight).size();
}

void font_set::split(std::string_view utf8, font_weight weight, std::vector<font_run>& runs) const {
    runs.clear();
    chain& c = faces(weight);
    if (c.empty()) {
        return;
    }
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t begin = at;
        const char32_t code_point = next_code_point(utf8, at);
        std::size_t face = first_with(weight, code_point);
        if (face >= c.size()) {
            face = 0;
        }
        if (!runs.empty() && is_combining(code_point) && provides(c[runs.back().face], code_point)) {
            face = runs.back().face;
        }
        if (!runs.empty() && runs.back().face == face) {
            runs.back().end = at;
        } else {
            runs.push_back({begin, at, face});
        }
    }
}

TTF_Font* font_set::face(std::size_t index, int pixel_size, font_weight weight) const {
    chain& c = faces(weight);
    if (index >= c.size() || pixel_size < 1) {
        return nullptr;
    }
    chain_face& f = c[index];
    TTF_Font* font = opened(f);
    if (font == nullptr) {
        return nullptr;
    }
    if (f.size != pixel_size) {
        if (TTF_SetFontSize(font, pixel_size) != 0) {
            return nullptr;
        }
        f.size = pixel_size;
    }
    return font;
}

float font_set::measure(std::string_view utf8, int pixel_size, font_weight weight) const {
    if (!usable() || utf8.empty() || pixel_size < 1) {
        return 0.0f;
    }
    split(utf8, weight, runs_);
    int total = 0;
    for (const font_run& run : runs_) {
        TTF_Font* f = face(run.face, pixel_size, weight);
        if (f == nullptr) {
            continue;
        }
        scratch_.assign(utf8.substr(run.begin, run.end - run.begin));
        int w = 0;
        int h = 0;
        if (TTF_SizeUTF8(f, scratch_.c_str(), &w, &h) == 0) {
            total += w;
        }
    }
    return static_cast<float>(total);
}

float font_set::width(std::string_view utf8, int pixel_size) const {
    return measure(utf8, pixel_size, font_weight::regular);
}

float font_set::line_height(int pixel_size) const {
    TTF_Font* f = face(0, pixel_size, font_weight::regular);
    return f == nullptr ? 0.0f : static_cast<float>(TTF_FontLineSkip(f));
}

float font_set::bold_metrics::width(std::string_view utf8, int pixel_size) const {
    return fonts_.measure(utf8, pixel_size, font_weight::bold);
}

float font_set::bold_metrics::line_height(int pixel_size) const {
    TTF_Font* f = fonts_.face(0, pixel_size, font_weight::bold);
    return f == nullptr ? 0.0f : static_cast<float>(TTF_FontLineSkip(f));
}

} // namespace kr
