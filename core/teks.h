#pragma once

#include <string_view>
#include <vector>

namespace kr {

// Splits a text at every separator: n separators give n + 1 pieces, so an empty text is one empty piece
// and nothing is trimmed (a carriage return stays in its piece). The packaged files are read this way.
std::vector<std::string_view> pisah(std::string_view teks, char pemisah);

} // namespace kr
