#include "app/classroom_outbox.h"
#include "platform/device/device.h"
#include "platform/progress/answer_log.h"
#include "platform/progress/frame_answer_sender.h"
#include "platform/settings/page_data.h"

// The browser's sending: from the frames, through the game's HTTP client (the browser's fetch). An answer
// goes once the page has written it back to IndexedDB, so that one the server has is never one a closed
// page loses; while the browser is offline, nothing is tried.
namespace kr {

struct classroom_outbox::sending {
    sending(answer_log& log, const std::string& base, http_client& http, const device& dev)
        : log(log), sender(log, base, http,
                           [this, &dev] { return dev.network_reachable() && page_data_kept(write_back); }) {
        // The log commits on the frame in the browser: this runs inside record().
        log.keep_outbox([this] {
            write_back = keep_page_data();
            sender.wake();
        });
    }
    ~sending() { log.keep_outbox({}); }

    answer_log& log;
    // The page's write-back that holds the newest answer; what the page found at its start is kept.
    std::uint64_t write_back = 0;
    frame_answer_sender sender;
};

classroom_outbox::classroom_outbox(answer_log& log, const std::string& score_address, http_client& http,
                                   const device& dev) {
    if (is_classroom_server(score_address)) {
        sending_ = std::make_unique<sending>(log, score_address, http, dev);
    }
}

classroom_outbox::~classroom_outbox() = default;

void classroom_outbox::poll() {
    if (sending_) {
        sending_->sender.poll();
    }
}

} // namespace kr
