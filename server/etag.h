#pragma once

#include <string>
#include <string_view>

namespace kr {

// The ETag of a value, from its compact JSON as the server renders it: base64 of its SHA-1, the form
// Firebase's ETags have. Equal values have equal ETags.
std::string etag_of(std::string_view json);

} // namespace kr
