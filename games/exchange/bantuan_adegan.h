#pragma once

#include "platform/scene/math.h"

#include <string_view>

namespace kr {

class scene_runtime;

// The world point under the pointer: its screen position taken into the local space of the root canvas
// "Canvas" through the canvas's camera, then placed in the world by the canvas. A point the canvas cannot
// take (no canvas, a flattened one) counts as the canvas's own origin.
vec3 titik_penunjuk(const scene_runtime& rt);

// Plays the sound player of the active object of that name, if there is one.
void bunyikan_objek(const scene_runtime& rt, std::string_view nama);

} // namespace kr
