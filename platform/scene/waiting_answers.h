#pragma once

#include "platform/scene/answer.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace kr {

// The answers a service has handed out for one thing that has not happened yet (an ad's load, its next
// piece of news). When it happens, every answer still waiting gets it; an answer dropped before (its
// routine stopped) leaves the list at once. Main thread only. The list may go before its answers: going, it
// drops their sources, and an answer whose source is gone never comes and abandons nothing.
template <class T> class waiting_answers {
  public:
    waiting_answers() = default;
    waiting_answers(const waiting_answers&) = delete;
    waiting_answers& operator=(const waiting_answers&) = delete;

    answer<T> add() {
        const std::uint64_t id = next_id_++;
        auto [given, source] = answer<T>::pending([this, id] { forget(id); });
        waiting_.emplace_back(id, std::move(source));
        return std::move(given);
    }

    bool empty() const { return waiting_.empty(); }

    // Hands the value to every answer waiting now. A routine that goes on from it and asks again waits for
    // the next time.
    void deliver(const T& value) {
        const std::vector<std::pair<std::uint64_t, answer_source<T>>> now = std::exchange(waiting_, {});
        for (const auto& [id, source] : now) {
            source.deliver(value);
        }
    }

    // Forgets every answer: none of them comes.
    void clear() { waiting_.clear(); }

  private:
    void forget(std::uint64_t id) {
        std::erase_if(waiting_, [id](const auto& w) { return w.first == id; });
    }

    std::vector<std::pair<std::uint64_t, answer_source<T>>> waiting_;
    std::uint64_t next_id_ = 1;
};

} // namespace kr
