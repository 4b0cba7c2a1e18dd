#pragma once

namespace kr {

class registry;

// The quiz's component types: `kuis` and its next-question control `kuis_lanjut`.
void register_quiz(registry& types);

} // namespace kr
