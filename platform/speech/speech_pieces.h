#pragma once

#include <cstddef>
#include <string_view>

namespace kr {

// Where the piece of `words` that starts at byte `from` ends, for a voice that says them a piece at a time:
// just after the first clause mark (. , ? ! ; :) that a space or a line break follows, or after the first
// line break, at least `shortest` bytes on; else at the end of the words. Each piece is a whole clause or
// more, so it keeps its own tune.
std::size_t piece_end(std::string_view words, std::size_t from, std::size_t shortest);

} // namespace kr
