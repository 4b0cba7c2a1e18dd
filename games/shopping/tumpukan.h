#pragma once

#include "platform/scene/math.h"

#include <cstddef>

namespace kr {

// Where the picture of the n-th banknote paid (counted from 0) lies from its template's place, so that
// the notes of a payment can be counted on the pile.
vec2 geser_tumpukan(std::size_t ke);

} // namespace kr
