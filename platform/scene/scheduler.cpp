#include "platform/scene/scheduler.h"

#include "platform/scene/component.h"

#include <algorithm>

namespace kr {

namespace {
// Frame times are sums of 1/60; a routine due at exactly one second must not slip a frame by rounding.
constexpr double time_slack = 1e-6;
} // namespace

void wait::await_suspend(routine::handle_type h) const {
    routine_state* state = h.promise().state;
    state->owner_scheduler->schedule(*state, seconds_);
}

scheduler::~scheduler() {
    for (auto& [id, state] : states_) {
        state->handle.destroy();
    }
}

routine_handle scheduler::start(routine r, component* owner) {
    auto h = r.release();
    if (!h) {
        return {};
    }
    auto state = std::make_unique<routine_state>();
    state->id = next_id_++;
    state->handle = h;
    state->owner = owner;
    state->owner_scheduler = this;
    h.promise().state = state.get();
    routine_state& ref = *state;
    states_.emplace(ref.id, std::move(state));
    if (owner != nullptr) {
        owner->routines_.push_back(ref.id);
    }
    const routine_handle handle{ref.id};
    resume(ref);
    return handle;
}

void scheduler::stop(routine_handle h) {
    auto it = states_.find(h.id);
    if (it == states_.end()) {
        return;
    }
    if (it->second->running) {
        // It is on the call stack right now: it ends when it next suspends.
        it->second->cancelled = true;
        return;
    }
    erase(h.id);
}

void scheduler::schedule(routine_state& state, double seconds) {
    if (state.cancelled) {
        return;
    }
    heap_.push(entry{now_ + std::max(0.0, seconds), frame_ + 1, next_seq_++, state.id});
}

void scheduler::resume_due(double now, std::uint64_t frame) {
    now_ = now;
    frame_ = frame;
    std::vector<entry> batch;
    std::vector<entry> not_yet;
    while (!heap_.empty() && heap_.top().due <= now + time_slack) {
        // A routine that waited during this very frame resumes in a later one.
        (heap_.top().min_frame <= frame ? batch : not_yet).push_back(heap_.top());
        heap_.pop();
    }
    for (const entry& e : not_yet) {
        heap_.push(e);
    }
    for (const entry& e : batch) {
        auto it = states_.find(e.id);
        if (it != states_.end()) {
            resume(*it->second);
        }
    }
}

void scheduler::resume(routine_state& state) {
    const std::uint64_t id = state.id;
    state.running = true;
    state.handle.resume();
    state.running = false;
    if (state.handle.done() || state.cancelled) {
        erase(id);
    }
}

void scheduler::erase(std::uint64_t id) {
    auto it = states_.find(id);
    if (it == states_.end()) {
        return;
    }
    std::unique_ptr<routine_state> state = std::move(it->second);
    states_.erase(it);
    if (state->owner != nullptr) {
        auto& list = state->owner->routines_;
        list.erase(std::remove(list.begin(), list.end(), id), list.end());
    }
    state->handle.destroy();
}

} // namespace kr
