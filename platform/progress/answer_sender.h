#pragma once

#include "platform/progress/answer_rounds.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace kr {

class answer_log;

// Sends the answers waiting in a log's outbox to a classroom server (answer_rounds), on a thread of its
// own: the desktop game's sender.
class answer_sender {
  public:
    using options = answer_rounds::options;

    answer_sender(answer_log& log, std::string base_address);
    answer_sender(answer_log& log, std::string base_address, options opts);
    ~answer_sender();
    answer_sender(const answer_sender&) = delete;
    answer_sender& operator=(const answer_sender&) = delete;

    // Something new waits in the outbox: the next round starts now unless the server was unreachable.
    void wake();
    // Answers the server has taken since the sender started.
    std::uint64_t sent() const;
    // Answers the server has removed since the sender started.
    std::uint64_t removed() const;

  private:
    void run();

    answer_rounds rounds_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool woken_ = true;
    bool stopping_ = false;
    std::uint64_t sent_ = 0;
    std::uint64_t removed_ = 0;
    std::thread thread_;
};

} // namespace kr
