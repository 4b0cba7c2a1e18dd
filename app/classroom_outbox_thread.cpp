#include "app/classroom_outbox.h"
#include "platform/progress/answer_log.h"
#include "platform/progress/answer_sender.h"

// The desktop's sending: a thread of the sender's own, with a connection of its own, woken by the log's
// writer after each commit that added to the outbox.
namespace kr {

struct classroom_outbox::sending {
    sending(answer_log& log, const std::string& base) : log(log), sender(log, base) {
        log.keep_outbox([this] { sender.wake(); });
    }
    // The log's callback goes first, so that its writer never wakes a sender that has gone.
    ~sending() { log.keep_outbox({}); }

    answer_log& log;
    answer_sender sender;
};

classroom_outbox::classroom_outbox(answer_log& log, const std::string& score_address, http_client&,
                                   const device&) {
    if (is_classroom_server(score_address)) {
        sending_ = std::make_unique<sending>(log, score_address);
    }
}

classroom_outbox::~classroom_outbox() = default;

void classroom_outbox::poll() {}

} // namespace kr
