#pragma once

namespace kr {

class registry;

// Registers every control and runtime component (label, button, camera, …) for scene files.
void register_controls(registry& types);

} // namespace kr
