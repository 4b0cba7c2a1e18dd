#pragma once

namespace kr {

class registry;

// Registers every component type that scene files may name: the runtime's controls and the game's own.
void register_components(registry& types);

} // namespace kr
