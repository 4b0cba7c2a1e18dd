#pragma once

#include "platform/json/json_value.h"

#include <nlohmann/json.hpp>

#include <cstddef>

namespace kr::fuzz {

// A value read by our reader as nlohmann's parser would hold it: of members with the same name the last
// wins, as it does there and in JavaScript.
nlohmann::json as_nlohmann(json_view value);

// Whether two values are equal, numbers by value whether they were read as integers or as doubles;
// members in any order.
bool same_value(const nlohmann::json& a, const nlohmann::json& b);

// Whether two scalars are equal, numbers as same_value compares them.
bool same_scalar(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b);

// How deep arrays and objects nest in a value (a scalar: 0).
std::size_t nesting(const nlohmann::json& value);

} // namespace kr::fuzz
