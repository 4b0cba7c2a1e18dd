#pragma once

namespace kr {

class registry;

// Registers the app shell's components for scene files: scene flow, sound and volume, the settings writer.
void register_shell(registry& types);

} // namespace kr
