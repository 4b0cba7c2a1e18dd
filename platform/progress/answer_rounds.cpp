#include "platform/progress/answer_rounds.h"

#include "platform/device/log.h"
#include "platform/net/percent_encoding.h"
#include "platform/progress/answer_log.h"

#include <algorithm>
#include <utility>

namespace kr {
namespace {

constexpr std::string_view module_name = "kemajuan";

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

answer_rounds::answer_rounds(answer_log& log, std::string base_address, options opts)
    : log_(log), base_(std::move(base_address)), options_(opts), wait_(opts.first_wait) {}

std::optional<answer_round> answer_rounds::next() {
    // Removals go first: what a child erased leaves the server before anything new arrives.
    const std::size_t most = single_rounds_ > 0 ? 1 : options_.batch;
    std::vector<outbox_answer> batch = log_.removals(most);
    const bool removing = !batch.empty();
    if (!removing) {
        batch = log_.unsent(most);
    }
    if (batch.empty()) {
        return std::nullopt;
    }
    // One player's answers to a request: the first player's, in their order.
    answer_round round;
    round.removing = removing;
    round.player = batch.front().player;
    round.url = base_ + "kemajuan/" + percent_encode_segment(classroom_key(round.player)) + ".json";
    round.body = "{";
    for (const outbox_answer& a : batch) {
        if (a.player != round.player) {
            continue;
        }
        round.body += (round.keys.empty() ? "\"" : ",\"") + a.key + "\":" + a.body;
        round.keys.push_back(a.key);
    }
    round.body += "}";
    return round;
}

std::chrono::milliseconds answer_rounds::finished(const answer_round& round, int status,
                                                  std::string_view error) {
    if (status >= 200 && status < 300) {
        if (round.removing) {
            log_.mark_removed(round.keys);
        } else {
            log_.mark_sent(round.keys);
        }
        (round.removing ? removed_ : sent_) += round.keys.size();
        wait_ = options_.first_wait;
        failing_ = false;
        single_rounds_ -= single_rounds_ > 0 ? 1 : 0;
        return {};
    }
    if (refused(status)) {
        if (round.keys.size() > 1) {
            single_rounds_ = round.keys.size();
            return {};
        }
        if (round.removing) {
            log_line(module_name, "the classroom server refused to remove an answer of " + round.player +
                                      " (HTTP " + std::to_string(status) +
                                      "); only the teacher's secret removes it now");
            log_.mark_removed(round.keys);
        } else {
            log_line(module_name, "the classroom server refused an answer of " + round.player + " (HTTP " +
                                      std::to_string(status) + "); it stays only in kemajuan.db");
            log_.mark_refused(round.keys);
        }
        single_rounds_ -= single_rounds_ > 0 ? 1 : 0;
        return {};
    }
    if (!failing_) {
        log_line(module_name, "the classroom server did not take the answers (" +
                                  (!error.empty() ? std::string(error)
                                   : status != 0  ? "HTTP " + std::to_string(status)
                                                  : std::string("no reply")) +
                                  "); they wait and go again");
        failing_ = true;
    }
    const std::chrono::milliseconds wait = wait_;
    wait_ = std::min(wait_ * 2, options_.longest_wait);
    return wait;
}

} // namespace kr
