#pragma once

#include "platform/controls/sound_player.h"
#include "platform/scene/component.h"
#include "platform/scene/object.h"

namespace kr {

// The sound helpers of the shell's sound components.

// The sound player on the object; null for no object or none on it.
sound_player* suara_dari(const object* obj);
// Plays the scene's click: the sound player of the object "sfx_klik".
void bunyikan_klik(const component& c);

} // namespace kr
