#pragma once

#include "platform/scene/math.h"

#include <optional>
#include <string>
#include <string_view>

namespace kr {

// The size an SVG picture is drawn for: the root element's width and height in pixels, or its viewBox's
// when they are missing or relative. Nothing when the text has no usable size.
std::optional<vec2> svg_natural_size(std::string_view svg);

// Part of a picture drawn at a size: the pixels [x, x + width) × [y, y + height) of the whole picture
// drawn `full_width` × `full_height`.
struct picture_part {
    int full_width = 0;
    int full_height = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const picture_part&, const picture_part&) = default;
};

// The same picture made to fill exactly `part.width` × `part.height` pixels with that part of itself,
// stretched when the shape differs: the root element's size replaced, its viewBox narrowed to the part and
// its aspect ratio released. Nothing when the root has no viewBox, since only a viewBox says what to
// stretch.
std::optional<std::string> svg_stretched(std::string_view svg, const picture_part& part);

} // namespace kr
