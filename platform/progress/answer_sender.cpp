#include "platform/progress/answer_sender.h"

#include "platform/device/log.h"
#include "platform/net/http_transport.h"
#include "platform/net/percent_encoding.h"
#include "platform/progress/answer_log.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kr {
namespace {

constexpr std::string_view module_name = "kemajuan";
constexpr std::size_t largest_reply = std::size_t{1} << 20;

bool refused(int status) {
    return status >= 400 && status < 500 && status != 408 && status != 429;
}

} // namespace

std::string classroom_key(std::string_view name) {
    static constexpr std::string_view reserved = "%.$#[]/";
    static constexpr std::string_view hex = "0123456789ABCDEF";
    std::string key;
    for (const char c : name) {
        if (reserved.find(c) == std::string_view::npos) {
            key += c;
            continue;
        }
        key += '%';
        key += hex[static_cast<unsigned char>(c) >> 4];
        key += hex[static_cast<unsigned char>(c) & 0xf];
    }
    return key;
}

answer_sender::answer_sender(answer_log& log, std::string base_address)
    : answer_sender(log, std::move(base_address), options{}) {}

answer_sender::answer_sender(answer_log& log, std::string base_address, options opts)
    : log_(log), base_(std::move(base_address)), options_(opts) {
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
    std::chrono::milliseconds wait = options_.first_wait;
    // After a refused batch, this many rounds send one answer each.
    std::size_t single_rounds = 0;
    bool failing = false;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || woken_; });
            if (stopping_) {
                return;
            }
            woken_ = false;
        }
        // Removals go first: what a child erased leaves the server before anything new arrives.
        const std::size_t most = single_rounds > 0 ? 1 : options_.batch;
        std::vector<outbox_answer> batch = log_.removals(most);
        const bool removing = !batch.empty();
        if (!removing) {
            batch = log_.unsent(most);
        }
        if (batch.empty()) {
            continue;
        }
        // One player's answers to a request: the first player's, in their order.
        const std::string player = batch.front().player;
        std::erase_if(batch, [&player](const outbox_answer& a) { return a.player != player; });
        std::string body = "{";
        std::vector<std::string> keys;
        for (const outbox_answer& a : batch) {
            body += (keys.empty() ? "\"" : ",\"") + a.key + "\":" + a.body;
            keys.push_back(a.key);
        }
        body += "}";
        if (!http) {
            http = make_http_worker(largest_reply);
        }
        const std::uint64_t id = next_id++;
        http->submit(
            http_request{id,
                         "PATCH",
                         base_ + "kemajuan/" + percent_encode_segment(classroom_key(player)) + ".json",
                         std::move(body),
                         {},
                         false});
        std::optional<http_outcome> outcome;
        const auto limit = std::chrono::steady_clock::now() + options_.request_limit;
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
        const int status = outcome ? outcome->status : 0;
        if (status >= 200 && status < 300) {
            if (removing) {
                log_.mark_removed(keys);
            } else {
                log_.mark_sent(keys);
            }
            const std::lock_guard lock(mutex_);
            (removing ? removed_ : sent_) += keys.size();
            woken_ = true;
            wait = options_.first_wait;
            failing = false;
            single_rounds -= single_rounds > 0 ? 1 : 0;
            continue;
        }
        if (refused(status)) {
            if (keys.size() > 1) {
                single_rounds = keys.size();
            } else {
                if (removing) {
                    log_line(module_name, "the classroom server refused to remove an answer of " + player +
                                              " (HTTP " + std::to_string(status) +
                                              "); only the teacher's secret removes it now");
                    log_.mark_removed(keys);
                } else {
                    log_line(module_name, "the classroom server refused an answer of " + player + " (HTTP " +
                                              std::to_string(status) + "); it stays only in kemajuan.db");
                    log_.mark_refused(keys);
                }
                single_rounds -= single_rounds > 0 ? 1 : 0;
            }
            wake();
            continue;
        }
        if (!failing) {
            log_line(module_name,
                     "the classroom server did not take the answers (" +
                         (outcome ? outcome->error.empty() ? "HTTP " + std::to_string(status) : outcome->error
                                  : std::string("no reply")) +
                         "); they wait and go again");
            failing = true;
        }
        std::unique_lock lock(mutex_);
        wake_.wait_for(lock, wait, [this] { return stopping_; });
        woken_ = true;
        wait = std::min(wait * 2, options_.longest_wait);
    }
}

} // namespace kr
