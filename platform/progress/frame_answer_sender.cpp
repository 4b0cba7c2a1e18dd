#include "platform/progress/frame_answer_sender.h"

#include <utility>

namespace kr {

frame_answer_sender::frame_answer_sender(answer_log& log, std::string base_address, http_client& http,
                                         std::function<bool()> may_send, options opts)
    : rounds_(log, std::move(base_address), opts), http_(http), may_send_(std::move(may_send)) {}

void frame_answer_sender::poll() {
    const auto now = std::chrono::steady_clock::now();
    if (reply_) {
        const bool answered = reply_->await_ready();
        if (!answered && now < given_up_at_) {
            return;
        }
        http_result result;
        if (answered) {
            result = reply_->await_resume();
        }
        // Dropped unanswered, the request is abandoned.
        reply_.reset();
        not_before_ = now + rounds_.finished(*round_, result.status, result.error);
        round_.reset();
        woken_ = true;
        return;
    }
    if (!woken_ || now < not_before_ || !may_send_()) {
        return;
    }
    woken_ = false;
    round_ = rounds_.next();
    if (round_) {
        reply_.emplace(http_.send("PATCH", round_->url, round_->body, {}));
        given_up_at_ = now + rounds_.settings().request_limit;
    }
}

} // namespace kr
