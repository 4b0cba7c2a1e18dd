#pragma once

#include "platform/scene/routine.h"

#include <cstdint>
#include <memory>
#include <queue>
#include <unordered_map>
#include <vector>

namespace kr {

class component;

struct routine_state {
    std::uint64_t id = 0;
    routine::handle_type handle;
    component* owner = nullptr;
    class scheduler* owner_scheduler = nullptr;
    bool running = false;
    bool cancelled = false;
};

// Runs timed routines. Waiting routines sit in a heap ordered by their due time, so a frame in which
// nothing is due costs one comparison however many routines wait.
class scheduler {
  public:
    scheduler() = default;
    scheduler(const scheduler&) = delete;
    scheduler& operator=(const scheduler&) = delete;
    ~scheduler();

    // Runs the routine at once up to its first wait.
    routine_handle start(routine r, component* owner);
    // Stops the routine; a routine that stops itself (or its owner) ends at its next suspension.
    void stop(routine_handle h);
    bool is_running(routine_handle h) const { return states_.contains(h.id); }

    // Called by `wait`: the routine resumes in the first frame at or after now + seconds, never this frame.
    void schedule(routine_state& state, double seconds);
    // Resumes a routine that waits for something other than time (an answer, answer.h) at once.
    void wake(routine_state& state) { resume(state); }
    // Resumes the routines that were due before this call began.
    void resume_due(double now, std::uint64_t frame);
    void set_time(double now, std::uint64_t frame) {
        now_ = now;
        frame_ = frame;
    }

    std::size_t count() const { return states_.size(); }

  private:
    struct entry {
        double due = 0.0;
        std::uint64_t min_frame = 0;
        std::uint64_t seq = 0;
        std::uint64_t id = 0;
        bool operator>(const entry& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };

    void resume(routine_state& state);
    void erase(std::uint64_t id);

    std::unordered_map<std::uint64_t, std::unique_ptr<routine_state>> states_;
    std::priority_queue<entry, std::vector<entry>, std::greater<entry>> heap_;
    std::uint64_t next_id_ = 1;
    std::uint64_t next_seq_ = 1;
    double now_ = 0.0;
    std::uint64_t frame_ = 0;
};

} // namespace kr
