#pragma once

namespace kr {

class registry;

// Registers the money-exchange game's components for scene files: the game, its next-question control,
// the notes and their helper.
void register_exchange(registry& types);

} // namespace kr
