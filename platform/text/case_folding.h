#pragma once

#include <string>
#include <string_view>

namespace kr {

// The text with Unicode's full case folding applied and composed again (NFC), so that two texts that
// differ only in case, or in how an accented letter is encoded, fold to the same bytes: "Рубль" and
// "РУБЛЬ" both fold to "рубль", "Straße" to "strasse". Bytes that are not UTF-8 stay as they are.
std::string fold_case(std::string_view text);
// The same into `out` (emptied first), which keeps its memory from one call to the next.
void fold_case(std::string_view text, std::string& out);

} // namespace kr
