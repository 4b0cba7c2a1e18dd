#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>

namespace kr {

class scene_runtime;
struct routine_state;

// A timed routine: a coroutine owned by the component that starts it (component::start_routine), or by the
// runtime when started without an owner (scheduler::start(r, nullptr)).
// Inside it, `co_await wait(seconds)` resumes in the first frame at which that time has passed;
// wait(0) resumes in the next frame.
class routine {
  public:
    struct promise_type {
        routine_state* state = nullptr;
        routine get_return_object() {
            return routine{std::coroutine_handle<promise_type>::from_promise(*this)};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
    };
    using handle_type = std::coroutine_handle<promise_type>;

    routine(routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    routine& operator=(routine&&) = delete;
    routine(const routine&) = delete;
    ~routine() {
        if (handle_) {
            handle_.destroy();
        }
    }

    // Hands the coroutine over to the runtime; the routine object is empty afterwards.
    handle_type release() {
        handle_type h = handle_;
        handle_ = {};
        return h;
    }

  private:
    explicit routine(handle_type h) : handle_(h) {}
    handle_type handle_;
};

// Identifies a started routine; an id of 0 names no routine.
struct routine_handle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(const routine_handle&, const routine_handle&) = default;
};

struct wait {
    explicit wait(double seconds) : seconds_(seconds) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(routine::handle_type h) const;
    void await_resume() const noexcept {}

  private:
    double seconds_ = 0.0;
};

} // namespace kr
