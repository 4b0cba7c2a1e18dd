#include "platform/render/font_set.h"

#include <fstream>
#include <iterator>

namespace kr {

namespace {

// Enough for every size a screen shows at once, with room for a label that grows or shrinks.
constexpr std::size_t open_faces = 32;

std::vector<unsigned char> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

font_set::font_set(std::optional<font_files> files) : faces_(open_faces) {
    TTF_Init();
    if (!files) {
        return;
    }
    regular_bytes_ = read_file(files->regular);
    if (files->bold) {
        bold_bytes_ = read_file(*files->bold);
    }
}

font_set::~font_set() {
    faces_.clear();
    TTF_Quit();
}

TTF_Font* font_set::face(int pixel_size, font_weight weight) const {
    if (!usable() || pixel_size < 1) {
        return nullptr;
    }
    const bool bold = weight == font_weight::bold;
    const std::string key = std::to_string(pixel_size) + (bold ? "b" : "r");
    // Every lookup counts as its own use, so the faces of the current frame are never the ones closed.
    if (auto* hit = faces_.find(key, uses_)) {
        return hit->get();
    }
    const bool own_bold = bold && !bold_bytes_.empty();
    const std::vector<unsigned char>& bytes = own_bold ? bold_bytes_ : regular_bytes_;
    font_ptr made(
        TTF_OpenFontRW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1, pixel_size));
    if (!made) {
        return nullptr;
    }
    if (bold && !own_bold) {
        TTF_SetFontStyle(made.get(), TTF_STYLE_BOLD);
    }
    TTF_SetFontHinting(made.get(), TTF_HINTING_LIGHT);
    return faces_.insert(key, std::move(made), 1, ++uses_).get();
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
