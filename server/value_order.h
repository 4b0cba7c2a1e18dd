#pragma once

#include "platform/json/json_value.h"

#include <string>
#include <string_view>

namespace kr {

// Firebase orders the values a query compares: null (no value) first, then false, true, numbers in
// numeric order, strings in byte order, and objects last (all equal, ordered by their keys). These give a
// value a form whose byte order is that order, so SQLite can keep it in an index and compare ranges.
std::string value_order_key(json_view value);
// The key of a leaf as stored (its JSON text); an object's key when the text is "{".
std::string leaf_order_key(std::string_view leaf_json);
std::string null_order_key();
std::string object_order_key();

} // namespace kr
