#pragma once

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kr {

// The server's connection threads: started only when a connection finds none free, up to a maximum, and
// kept for later connections. An idle server so holds no threads (the library's own pool starts them all
// at once).
class growing_thread_pool : public httplib::TaskQueue {
  public:
    explicit growing_thread_pool(std::size_t max_threads) : max_threads_(max_threads) {}
    ~growing_thread_pool() override;

    void enqueue(std::function<void()> job) override;
    // Runs the jobs still queued, then ends every thread.
    void shutdown() override;

  private:
    void work();

    std::size_t max_threads_ = 1;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0;
    bool stopping_ = false;
};

} // namespace kr
