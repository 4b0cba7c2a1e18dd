#pragma once

#include "platform/render/font_finder.h"
#include "platform/render/sdl_handles.h"
#include "platform/render/text_layout.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kr {

enum class font_weight : std::uint8_t { regular, bold };

// The game's font at every size it is drawn in: one face per weight, read once and set to the size asked
// for. Changing the size drops the face's glyph cache, but texts and their layouts are cached by size, so
// that only happens when something new is drawn.
class font_set : public text_metrics {
  public:
    // Without files (none were found) every text measures 0 and nothing is drawn.
    explicit font_set(std::optional<font_files> files);
    ~font_set() override;

    bool usable() const { return !regular_bytes_.empty(); }
    // Null when the size cannot be set. The face keeps that size until the next call.
    TTF_Font* face(int pixel_size, font_weight weight) const;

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
    float measure(std::string_view utf8, int pixel_size, font_weight weight) const;

    struct sized_face {
        font_ptr font;
        int size = 32;
    };

    // The faces read from these bytes, so the bytes go last.
    std::vector<unsigned char> regular_bytes_;
    std::vector<unsigned char> bold_bytes_;
    mutable sized_face regular_;
    mutable sized_face bold_;
    mutable std::string scratch_;
    bold_metrics bold_metrics_{*this};
};

} // namespace kr
