#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kr {

class answer_log;

// A player's name as a key of the classroom server: "%" . $ # [ ] and "/", which a key cannot hold, as
// %25 %2E %24 %23 %5B %5D %2F ("M. Rizky" -> "M%2E Rizky"); everything else as it is.
std::string classroom_key(std::string_view name);

// One request of a sender: a PATCH of one player's answers, each under its id, or of ids to remove.
struct answer_round {
    std::string url;
    std::string body;
    std::string player;
    std::vector<std::string> keys;
    bool removing = false;
};

// How the answers waiting in a log's outbox go to a classroom server, round after round; the sender that
// drives it (a thread of its own on the desktop, the page's frames in the browser) makes the requests.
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
class answer_rounds {
  public:
    struct options {
        std::size_t batch = 200;
        std::chrono::milliseconds first_wait{500};
        std::chrono::milliseconds longest_wait{30000};
        // A request that has not been answered by then counts as failed.
        std::chrono::milliseconds request_limit{20000};
    };

    answer_rounds(answer_log& log, std::string base_address, options opts);

    // The next round, none while the outbox is empty.
    std::optional<answer_round> next();
    // What came of a round: the status of the server's answer, or 0 with `error` saying why none came.
    // Gives how long to wait before the next round: zero to go on at once.
    std::chrono::milliseconds finished(const answer_round& round, int status, std::string_view error);

    // Answers the server has taken so far, and answers it has removed.
    std::uint64_t sent() const { return sent_; }
    std::uint64_t removed() const { return removed_; }
    const options& settings() const { return options_; }

  private:
    answer_log& log_;
    std::string base_;
    options options_;
    std::uint64_t sent_ = 0;
    std::uint64_t removed_ = 0;
    std::chrono::milliseconds wait_;
    // After a refused batch, this many rounds send one answer each.
    std::size_t single_rounds_ = 0;
    bool failing_ = false;
};

} // namespace kr
