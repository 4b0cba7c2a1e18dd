#pragma once

#include <string>
#include <string_view>

namespace kr {

// A QR code of text (byte mode, error correction M, libqrencode) as an SVG image: one black square per
// module on white, with the four-module quiet zone around it. "" when text is too long for a QR code.
std::string qr_svg(std::string_view text);

} // namespace kr
