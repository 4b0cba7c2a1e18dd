#include "platform/render/font_set.h"

#include <fstream>
#include <iterator>

namespace kr {

namespace {

std::vector<unsigned char> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

font_ptr open_face(const std::vector<unsigned char>& bytes) {
    if (bytes.empty()) {
        return nullptr;
    }
    font_ptr f(TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, 32));
    if (f) {
        TTF_SetFontHinting(f.get(), TTF_HINTING_LIGHT);
    }
    return f;
}

} // namespace

font_set::font_set(std::optional<font_files> files) {
    TTF_Init();
    if (!files) {
        return;
    }
    regular_bytes_ = read_file(files->regular);
    regular_.font = open_face(regular_bytes_);
    if (!regular_.font) {
        regular_bytes_.clear();
        return;
    }
    if (files->bold) {
        bold_bytes_ = read_file(*files->bold);
        bold_.font = open_face(bold_bytes_);
    }
    if (!bold_.font) {
        // Without a bold face of its own the regular one is made heavier.
        bold_.font = open_face(regular_bytes_);
        TTF_SetFontStyle(bold_.font.get(), TTF_STYLE_BOLD);
    }
}

font_set::~font_set() {
    regular_.font.reset();
    bold_.font.reset();
    TTF_Quit();
}

TTF_Font* font_set::face(int pixel_size, font_weight weight) const {
    if (!usable() || pixel_size < 1) {
        return nullptr;
    }
    sized_face& f = weight == font_weight::bold ? bold_ : regular_;
    if (!f.font) {
        return nullptr;
    }
    if (f.size != pixel_size) {
        if (TTF_SetFontSize(f.font.get(), pixel_size) != 0) {
            return nullptr;
        }
        f.size = pixel_size;
    }
    return f.font.get();
}

float font_set::measure(std::string_view utf8, int pixel_size, font_weight weight) const {
    TTF_Font* f = face(pixel_size, weight);
    if (f == nullptr || utf8.empty()) {
        return 0.0f;
    }
    scratch_.assign(utf8);
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(f, scratch_.c_str(), &w, &h) != 0) {
        return 0.0f;
    }
    return static_cast<float>(w);
}

float font_set::width(std::string_view utf8, int pixel_size) const {
    return measure(utf8, pixel_size, font_weight::regular);
}

float font_set::line_height(int pixel_size) const {
    TTF_Font* f = face(pixel_size, font_weight::regular);
    return f == nullptr ? 0.0f : static_cast<float>(TTF_FontLineSkip(f));
}

float font_set::bold_metrics::width(std::string_view utf8, int pixel_size) const {
    return fonts_.measure(utf8, pixel_size, font_weight::bold);
}

float font_set::bold_metrics::line_height(int pixel_size) const {
    TTF_Font* f = fonts_.face(pixel_size, font_weight::bold);
    return f == nullptr ? 0.0f : static_cast<float>(TTF_FontLineSkip(f));
}

} // namespace kr
