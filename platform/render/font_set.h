#pragma once

#include "platform/render/font_finder.h"
#include "platform/render/lru_cache.h"
#include "platform/render/sdl_handles.h"
#include "platform/render/text_layout.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kr {

enum class font_weight : std::uint8_t { regular, bold };

// The game's font at every size it is drawn in. The files are read once; a face is opened per size and
// weight as needed, and the sizes used least recently are closed again.
class font_set : public text_metrics {
  public:
    // Without files (none were found) every text measures 0 and nothing is drawn.
    explicit font_set(std::optional<font_files> files);
    ~font_set() override;

    bool usable() const { return !regular_bytes_.empty(); }
    // Null when the size cannot be opened.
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

    std::vector<unsigned char> regular_bytes_;
    std::vector<unsigned char> bold_bytes_;
    mutable std::string scratch_;
    mutable std::uint64_t uses_ = 0;
    mutable lru_cache<font_ptr> faces_;
    bold_metrics bold_metrics_{*this};
};

} // namespace kr
