#pragma once

#include "core/alur_permainan.h"
#include "games/shopping/ar_blanja.h"

namespace kr {

// The next-question control of the shopping game.
using ar_blanja_lanjut = lanjut_soal<ar_blanja>;

} // namespace kr
