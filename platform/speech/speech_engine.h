#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace kr {

struct speech_clip;

// The speech engine (libespeak-ng) behind the voice, reached through these entry points. On the desktop it
// is a module of the game's own, loaded with the libraries behind it when the first voice starts.
struct speech_engine {
    // Starts the engine once a process (its voice data from `data_path`, "": the engine's own) and chooses
    // `voice` at `words_a_minute`; the engine's sample rate, or 0 with the reason in `why`.
    int (*start)(const std::string& data_path, const std::string& voice, int words_a_minute,
                 std::string& why);
    // Synthesises UTF-8 `words` into `clip`, cut off as soon as `generation` is no longer `mine`; false when
    // it failed (with the reason in `why`) or was cut off (`why` empty).
    bool (*synthesise)(const std::string& words, speech_clip& clip,
                       const std::atomic<std::uint64_t>& generation, std::uint64_t mine, std::string& why);
};

// The engine; null, with the reason in `why`, when it cannot be loaded.
const speech_engine* find_speech_engine(std::string& why);

} // namespace kr
