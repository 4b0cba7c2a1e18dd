#pragma once

namespace kr {

class registry;

// Registers the video player control for scene files.
void register_media(registry& types);

} // namespace kr
