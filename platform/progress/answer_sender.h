#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace kr {

class answer_log;

// A player's name as a key of the classroom server: "%" . $ # [ ] and "/", which a key cannot hold, as
// %25 %2E %24 %23 %5B %5D %2F ("M. Rizky" -> "M%2E Rizky"); everything else as it is.
std::string classroom_key(std::string_view name);

// Sends the answers waiting in a log's outbox to a classroom server, on a thread of its own.
//
// A round takes the oldest answers of the outbox (at most `batch` of them, of one player) and writes them
// with one PATCH to <base>kemajuan/<player's key>.json, each under its id; only a 2xx answer takes them out
// of the outbox. A network failure or a server error leaves them there and the next round waits, doubling
// from `first_wait` up to `longest_wait`, until the server answers again. The server keeps each id once
// and refuses to change it, so answers sent again after a lost reply are not kept twice. A batch the
// server refuses (4xx) goes again one answer at a time, and an answer refused on its own is taken out
// with a line in the log (it stays in the local record).
//
// The ids of answers the server has taken are kept; when a child's data is erased they become removals,
// which go before any answer: one PATCH of up to `batch` of them, each as null, to the same address (the
// server's rules let whoever knows an id remove that answer, and only it). They wait and go again as
// answers do until a 2xx answer takes them out of kemajuan.db.
class answer_sender {
  public:
    struct options {
        std::size_t batch = 200;
        std::chrono::milliseconds first_wait{500};
        std::chrono::milliseconds longest_wait{30000};
        // A request that has not been answered by then counts as failed.
        std::chrono::milliseconds request_limit{20000};
    };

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

    answer_log& log_;
    std::string base_;
    options options_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool woken_ = true;
    bool stopping_ = false;
    std::uint64_t sent_ = 0;
    std::uint64_t removed_ = 0;
    std::thread thread_;
};

} // namespace kr
