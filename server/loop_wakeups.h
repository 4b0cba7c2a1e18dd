#pragma once

#include <boost/asio/any_io_executor.hpp>
#include <boost/asio/execution_context.hpp>

#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace kr {

// Work handed to an event loop from other threads, run on the loop's thread with a single wake-up for
// all that arrive before the loop gets to them. Waking a loop that sleeps in epoll costs the waking
// thread a system call and a switch of the sleeper; a commit told to a thousand streams on 64 loops
// wakes each loop once instead of once for every stream.
class loop_wakeups : public boost::asio::execution_context::service {
  public:
    static inline boost::asio::execution_context::id id;

    explicit loop_wakeups(boost::asio::execution_context& context);

    // Runs work on executor's loop, from any thread; nothing runs once the loop has been stopped. Inside
    // a held_back scope of the calling thread, the loop is woken when the scope ends.
    static void run_soon(const boost::asio::any_io_executor& executor, std::function<void()> work);

    // While one is alive on a thread, the loops that thread hands work to are woken only when it ends: a
    // thread handing work to many loops does not lose its core to each loop it wakes on the way.
    class held_back {
      public:
        held_back();
        ~held_back();
        held_back(const held_back&) = delete;
        held_back& operator=(const held_back&) = delete;

      private:
        held_back* outer_;
        std::vector<std::pair<loop_wakeups*, boost::asio::any_io_executor>> to_wake_;
        friend class loop_wakeups;
    };

  private:
    void shutdown() override;
    void wake(const boost::asio::any_io_executor& executor);
    void run_waiting();

    std::mutex mutex_;
    std::vector<std::function<void()>> waiting_;
    bool posted_ = false;
};

} // namespace kr
