#pragma once

#include "platform/net/http_client.h"
#include "platform/progress/answer_rounds.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace kr {

class answer_log;

// Sends the answers waiting in a log's outbox to a classroom server (answer_rounds) from the frame loop,
// with no thread and no wait: the browser game's sender. poll(), once a frame, starts a round through the
// game's HTTP client when one is due and `may_send` agrees (the network is there, what waits is kept),
// and takes its answer in the frame it comes. A round whose answer has not come by the request limit is
// abandoned and counts as failed.
class frame_answer_sender {
  public:
    using options = answer_rounds::options;

    frame_answer_sender(answer_log& log, std::string base_address, http_client& http,
                        std::function<bool()> may_send, options opts = {});
    frame_answer_sender(const frame_answer_sender&) = delete;
    frame_answer_sender& operator=(const frame_answer_sender&) = delete;

    // Something new waits in the outbox: a round starts with the next poll unless one waits for the server.
    // Also from the log's writer, where that is a thread.
    void wake() { woken_ = true; }
    void poll();
    // Answers the server has taken since the sender started, and answers it has removed.
    std::uint64_t sent() const { return rounds_.sent(); }
    std::uint64_t removed() const { return rounds_.removed(); }

  private:
    answer_rounds rounds_;
    http_client& http_;
    std::function<bool()> may_send_;
    std::atomic<bool> woken_ = true;
    std::chrono::steady_clock::time_point not_before_{};
    std::optional<answer_round> round_;
    std::optional<answer<http_result>> reply_;
    std::chrono::steady_clock::time_point given_up_at_{};
};

} // namespace kr
