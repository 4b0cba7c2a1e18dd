#pragma once

#include "platform/render/font_finder.h"
#include "platform/render/sdl_handles.h"
#include "platform/render/text_layout.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace kr {

enum class font_weight : std::uint8_t { regular, bold };

// Bytes [begin, end) of a text, drawn with face `face` of the chain.
struct font_run {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::size_t face = 0;
};

// The game's fonts at every size they are drawn in: a chain of faces per weight, each character drawn
// with the first face that has it. A face is read when a character first needs it, and set to the size
// asked for. Changing the size drops the face's glyph cache, but texts and their layouts are cached by
// size, so that only happens when something new is drawn.
class font_set : public text_metrics {
  public:
    // Without families (none were found) every text measures 0 and nothing is drawn.
    explicit font_set(const font_chain& families);
    ~font_set() override;

    bool usable() const { return !regular_.empty(); }
    // Face `index` of the chain; null when it cannot be read or the size cannot be set. The face keeps
    // that size until the next call.
    TTF_Font* face(std::size_t index, int pixel_size, font_weight weight) const;
    // The text cut into runs of one face each (a run per face change, none for empty text). A character
    // no face has goes to the first face; a combining mark stays with the character before it when that
    // face has the mark.
    void split(std::string_view utf8, font_weight weight, std::vector<font_run>& runs) const;
    // Whether any face of the chain has the character.
    bool covers(char32_t code_point, font_weight weight) const;

    float width(std::string_view utf8, int pixel_size) const override;
    float line_height(int pixel_size) const override;
    // The same, for bold text.
    const text_metrics& bold() const { return bold_metrics_; }

  private:
    class bold_metrics : public text_metrics {
      public:
        explicit bold_metrics(const font_set& fonts) : fonts_(fonts) {}
        float width(std::string_view utf8, int pixel_size) const override;
        float line_height(int pixel_size) const override;

      private:
        const font_set& fonts_;
    };

    // One face of a chain, opened on first use.
    struct chain_face {
        std::filesystem::path file;
        std::string script;
        // Made heavier by drawing, for a family without a bold face of its own.
        bool emboldened = false;
        bool tried = false;
        font_ptr font;
        int size = 32;
    };
    using chain = std::vector<chain_face>;

    chain& faces(font_weight weight) const { return weight == font_weight::bold ? bold_ : regular_; }
    TTF_Font* opened(chain_face& f) const;
    bool provides(chain_face& f, char32_t code_point) const;
    // The first face of the chain that has the character, or none (the chain's size).
    std::size_t first_with(font_weight weight, char32_t code_point) const;
    float measure(std::string_view utf8, int pixel_size, font_weight weight) const;

    // Which face of each chain draws a character, worked out once per character.
    struct choices {
        std::array<std::uint8_t, 128> ascii{};
        std::unordered_map<char32_t, std::size_t> others;
        bool ascii_ready = false;
    };

    mutable chain regular_;
    mutable chain bold_;
    mutable choices regular_choices_;
    mutable choices bold_choices_;
    mutable std::vector<font_run> runs_;
    mutable std::string scratch_;
    bold_metrics bold_metrics_{*this};
};

// Reads the UTF-8 code point at `at` and moves `at` past it; a byte that starts no valid sequence reads as
// U+FFFD and is passed alone.
char32_t next_code_point(std::string_view utf8, std::size_t& at);

} // namespace kr
