#include "platform/progress/answer_sender.h"

#include "platform/net/http_transport.h"

#include <memory>
#include <optional>
#include <utility>

namespace kr {
namespace {

constexpr std::size_t largest_reply = std::size_t{1} << 20;

} // namespace

answer_sender::answer_sender(answer_log& log, std::string base_address)
    : answer_sender(log, std::move(base_address), options{}) {}

answer_sender::answer_sender(answer_log& log, std::string base_address, options opts)
    : rounds_(log, std::move(base_address), opts) {
    thread_ = std::thread([this] { run(); });
}

answer_sender::~answer_sender() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void answer_sender::wake() {
    {
        const std::lock_guard lock(mutex_);
        woken_ = true;
    }
    wake_.notify_all();
}

std::uint64_t answer_sender::sent() const {
    const std::lock_guard lock(mutex_);
    return sent_;
}

std::uint64_t answer_sender::removed() const {
    const std::lock_guard lock(mutex_);
    return removed_;
}

void answer_sender::run() {
    // Made with the first answers to send, so that a run with none loads no network.
    std::unique_ptr<http_client::worker> http;
    std::uint64_t next_id = 1;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || woken_; });
            if (stopping_) {
                return;
            }
            woken_ = false;
        }
        std::optional<answer_round> round = rounds_.next();
        if (!round) {
            continue;
        }
        if (!http) {
            http = make_http_worker(largest_reply);
        }
        const std::uint64_t id = next_id++;
        http->submit(http_request{id, "PATCH", round->url, round->body, {}, false});
        std::optional<http_outcome> outcome;
        const auto limit = std::chrono::steady_clock::now() + rounds_.settings().request_limit;
        while (!outcome && std::chrono::steady_clock::now() < limit) {
            {
                const std::lock_guard lock(mutex_);
                if (stopping_) {
                    return;
                }
            }
            http->wait_finished(std::chrono::milliseconds(100));
            for (http_outcome& o : http->take_finished()) {
                if (o.id == id) {
                    outcome = std::move(o);
                }
            }
        }
        if (!outcome) {
            http->drop(id);
        }
        const std::chrono::milliseconds wait =
            rounds_.finished(*round, outcome ? outcome->status : 0, outcome ? outcome->error : "");
        std::unique_lock lock(mutex_);
        sent_ = rounds_.sent();
        removed_ = rounds_.removed();
        if (wait.count() > 0) {
            wake_.wait_for(lock, wait, [this] { return stopping_; });
        }
        woken_ = true;
    }
}

} // namespace kr
