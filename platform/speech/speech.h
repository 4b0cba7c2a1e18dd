#pragma once

#include <string>

namespace kr {

// A voice that says words: the device service behind every speaker button. The words are said as given
// (a game turns its texts into words first).
class speech {
  public:
    speech() = default;
    speech(const speech&) = delete;
    speech& operator=(const speech&) = delete;
    virtual ~speech() = default;

    // Says `words` at `volume` (0 to 1), cutting off what was being said. At volume 0 nothing is
    // synthesised, but the words still count as the last ones given.
    virtual void say(const std::string& words, float volume) = 0;
    // Stops what is being said.
    virtual void stop() = 0;
    // Whether words are still being synthesised or heard.
    virtual bool speaking() const = 0;
    // The words last given to `say` ("" before the first).
    virtual std::string last_words() const = 0;
};

} // namespace kr
