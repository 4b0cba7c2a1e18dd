#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kr {

// Whether a banknote report was taken.
enum class presentation : std::uint8_t { accepted, rejected };

// The banknote recogniser. Whatever sees a banknote (the on-screen tray, the keyboard, the test driver,
// a camera later) presents it as the plain decimal text of its value; every listener hears every report
// on the main loop, in the frame step for service callbacks, in the order the reports came. It checks
// only the form of a value; which banknotes exist is the game's business.
class banknote_recognizer {
  public:
    using listener = std::function<void(const std::string& value_text)>;
    using listener_id = std::uint64_t;

    banknote_recognizer() = default;
    banknote_recognizer(const banknote_recognizer&) = delete;
    banknote_recognizer& operator=(const banknote_recognizer&) = delete;

    // Queues a report. Safe from any thread, so a camera can report from its own. A text that is not a
    // value (see is_value_text) is rejected with a log line.
    presentation present(std::string_view value_text);

    // Main loop only.
    listener_id listen(listener on_banknote);
    void stop_listening(listener_id id);
    // Delivers the reports queued so far; the main loop calls it once per frame.
    void deliver();

    // A positive whole number that fits 32 bits, in plain decimal digits: no sign, no grouping, no
    // leading zero ("5000", not "05000", "5.000" or "-5000").
    static bool is_value_text(std::string_view text);

  private:
    std::mutex queue_mutex_;
    std::vector<std::string> queue_;
    std::vector<std::pair<listener_id, listener>> listeners_;
    listener_id next_id_ = 1;
};

} // namespace kr
