#pragma once

namespace kr {

class registry;

// Registers the presentation components for scene files: screen fitting, show and hide, move, scale,
// recolour, animation, scroll position and button feedback.
void register_ui(registry& types);

} // namespace kr
