#include "server/qr_svg.h"

#include <qrencode.h>

#include <memory>

namespace kr {

std::string qr_svg(std::string_view text) {
    std::string copy(text);
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(copy.c_str(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code) {
        return "";
    }
    constexpr int quiet = 4;
    const int width = code->width;
    const std::string size = std::to_string(width + 2 * quiet);
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + size + " " + size +
                      "\" shape-rendering=\"crispEdges\"><rect width=\"" + size + "\" height=\"" + size +
                      "\" fill=\"#fff\"/><path fill=\"#000\" d=\"";
    for (int y = 0; y < width; ++y) {
        for (int x = 0; x < width; ++x) {
            // The lowest bit of each byte is the module's colour: 1 black.
            if ((code->data[y * width + x] & 1) != 0) {
                out += "M" + std::to_string(x + quiet) + " " + std::to_string(y + quiet) + "h1v1h-1z";
            }
        }
    }
    out += "\"/></svg>";
    return out;
}

} // namespace kr
