#pragma once

#include "platform/scene/math.h"

#include <optional>
#include <string>
#include <string_view>

namespace kr {

// The size an SVG picture is drawn for: the root element's width and height in pixels, or its viewBox's
// when they are missing or relative. Nothing when the text has no usable size.
std::optional<vec2> svg_natural_size(std::string_view svg);

// The same picture made to fill exactly `width` × `height` pixels, stretched when the shape differs: the
// root element's size replaced and its aspect ratio released. Nothing when the root has no viewBox, since
// only a viewBox says what to stretch.
std::optional<std::string> svg_stretched(std::string_view svg, int width, int height);

} // namespace kr
