#pragma once

namespace kr {

class registry;

void register_camera(registry& types);

} // namespace kr
