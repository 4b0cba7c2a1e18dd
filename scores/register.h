#pragma once

namespace kr {

class registry;

// The online high scores' component types: the score saver `simpan_skor` and the panel `get_highscore`.
void register_scores(registry& types);

} // namespace kr
