#pragma once

#include "platform/scene/routine.h"
#include "platform/scene/scheduler.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace kr {

template <class T> class answer_source;

// An answer that a service gives later (an HTTP response; a speech clip, a recognised frame), awaited by a
// routine:
//
//     http_result r = co_await http->get(url);
//
// The service delivers it on the main loop, in its poller's step of a frame, and the routine goes on right
// there, in that frame. An answer dropped before it comes abandons its request: the service forgets it and
// never delivers. That is what happens when the routine that awaits it stops with its component (its object
// hidden or destroyed, its scene replaced): the routine's frame goes, and the answer with it.
//
// A service makes one with answer<T>::pending(abandon) and keeps the source; `abandon` runs at most once,
// on the main thread, and only while the service still holds the source.
template <class T> class answer {
  public:
    static std::pair<answer, answer_source<T>> pending(std::function<void()> abandon);

    answer(answer&& other) noexcept : state_(std::move(other.state_)) {}
    answer& operator=(answer&&) = delete;
    answer(const answer&) = delete;
    ~answer() {
        if (state_ == nullptr) {
            return;
        }
        state_->waiter = nullptr;
        if (!state_->value && state_->abandon) {
            // Moved out first: abandoning drops the source, which clears the hook it is running from.
            std::function<void()> abandon = std::move(state_->abandon);
            state_->abandon = nullptr;
            abandon();
        }
    }

    bool await_ready() const noexcept { return state_->value.has_value(); }
    void await_suspend(routine::handle_type h) { state_->waiter = h.promise().state; }
    T await_resume() { return std::move(*state_->value); }

  private:
    friend class answer_source<T>;
    struct state {
        std::optional<T> value;
        routine_state* waiter = nullptr;
        std::function<void()> abandon;
    };
    explicit answer(std::shared_ptr<state> s) : state_(std::move(s)) {}

    std::shared_ptr<state> state_;
};

// The service's side of an answer; copies share it. Once the service has dropped every copy (it delivered,
// it forgot the request, or it went away itself) there is nothing left to abandon.
template <class T> class answer_source {
  public:
    // Hands the answer over; a routine that awaits it goes on at once. Only the first delivery counts.
    void deliver(T value) const {
        auto& s = *link_->shared;
        if (s.value) {
            return;
        }
        s.value = std::move(value);
        s.abandon = nullptr;
        if (routine_state* w = std::exchange(s.waiter, nullptr)) {
            w->owner_scheduler->wake(*w);
        }
    }

  private:
    friend class answer<T>;
    using state = typename answer<T>::state;
    struct link {
        std::shared_ptr<state> shared;
        link(const link&) = delete;
        link& operator=(const link&) = delete;
        explicit link(std::shared_ptr<state> s) : shared(std::move(s)) {}
        ~link() { shared->abandon = nullptr; }
    };
    explicit answer_source(std::shared_ptr<state> s) : link_(std::make_shared<link>(std::move(s))) {}

    std::shared_ptr<link> link_;
};

template <class T> std::pair<answer<T>, answer_source<T>> answer<T>::pending(std::function<void()> abandon) {
    auto s = std::make_shared<state>();
    s->abandon = std::move(abandon);
    answer_source<T> source(s);
    return {answer(std::move(s)), std::move(source)};
}

} // namespace kr
