#pragma once

#include "core/alur_permainan.h"
#include "games/quiz/kuis.h"

namespace kr {

// The next-question control of the quiz.
using kuis_lanjut = lanjut_soal<kuis>;

} // namespace kr
