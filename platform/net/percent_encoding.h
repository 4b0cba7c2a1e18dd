#pragma once

#include <string>
#include <string_view>

namespace kr {

// Encodes text as exactly one path segment of a web address: every byte other than the unreserved
// letters, digits, "-", ".", "_" and "~" becomes "%" and two upper-case hex digits, so the result can add
// no segment, query or fragment. A player name "Budi S/2?" becomes "Budi%20S%2F2%3F".
std::string percent_encode_segment(std::string_view text);

} // namespace kr
