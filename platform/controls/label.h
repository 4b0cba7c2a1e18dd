#pragma once

#include "platform/scene/component.h"
#include "platform/scene/math.h"
#include "platform/scene/registry.h"

#include <cstdint>
#include <string>

namespace kr {

enum class text_align : std::uint8_t {
    top_left,
    top,
    top_right,
    left,
    center,
    right,
    bottom_left,
    bottom,
    bottom_right
};

// A text label. The text may carry colour mark-up (<color=yellow>…</color>, <color=#rrggbb>…</color>)
// and line breaks; it wraps inside the object's rectangle.
class label : public component {
  public:
    std::string text;
    color tint{0.1f, 0.1f, 0.1f, 1.0f};
    std::int32_t font_size = 32;
    text_align align = text_align::center;
    bool wrap = true;
    // Shrinks the font (down to half) until the text fits its rectangle.
    bool fit = false;
    bool bold = false;
    // Clear: every character is shown as written, tags too (a name a child typed).
    bool markup = true;
};

// A text input field: a basic one, or a rich-text one whose text may carry mark-up.
enum class input_kind : std::uint8_t { basic, rich };

class input_field : public component {
  public:
    std::string text;
    std::string placeholder;
    color tint{0.1f, 0.1f, 0.1f, 1.0f};
    std::int32_t font_size = 32;
    std::int32_t character_limit = 0;
    input_kind kind = input_kind::basic;
    bool interactable = true;
    event_bindings on_change;
    event_bindings on_end_edit;

    bool takes_pointer() const override { return interactable; }
    void on_pointer_down() override;
    void update() override;
    void on_disable() override;
    // Replaces the text as if typed, and reports the change.
    void set_text(const std::string& value);
    bool focused() const;
};

} // namespace kr
