#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kr {

// Splits a text at every separator: n separators give n + 1 pieces, so an empty text is one empty piece
// and nothing is trimmed (a carriage return stays in its piece).
std::vector<std::string_view> pisah(std::string_view teks, char pemisah);

// The text in lower case, for matching the way a reader expects: ASCII, Latin-1 and Latin Extended-A
// capitals become small letters; every other character, and bytes that are not UTF-8, stay as they are.
std::string huruf_kecil(std::string_view teks);

} // namespace kr
