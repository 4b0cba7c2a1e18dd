#pragma once

#include "platform/json/json_value.h"

#include <string>

namespace kr {

// A value written as Firebase answers it. An object whose keys are all non-negative integers, with more
// than half of the slots from 0 to its largest key filled, is written as an array (null in the empty
// slots); other objects stay objects. pretty indents by two blanks a level, one member a line.
std::string firebase_json(json_view value, bool pretty);

} // namespace kr
