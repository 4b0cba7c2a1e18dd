#pragma once

#include <string>
#include <string_view>

namespace kr {

// The text in lower case, for matching the way a reader expects: ASCII, Latin-1 and Latin Extended-A
// capitals become small letters; every other character, and bytes that are not UTF-8, stay as they are.
std::string huruf_kecil(std::string_view teks);

} // namespace kr
