#include "app/classroom_outbox.h"

#include "platform/progress/answer_log.h"
#include "platform/progress/answer_sender.h"

#include <string_view>

namespace kr {

classroom_outbox::classroom_outbox(answer_log& log, const std::string& score_address) {
    if (!is_classroom_server(score_address)) {
        return;
    }
    sender_ = std::shared_ptr<answer_sender>(new answer_sender(log, score_address), [&log](answer_sender* s) {
        log.keep_outbox({});
        delete s;
    });
    log.keep_outbox([sender = sender_.get()] { sender->wake(); });
}

classroom_outbox::~classroom_outbox() = default;

bool classroom_outbox::is_classroom_server(const std::string& score_address) {
    std::string_view rest = score_address;
    for (std::string_view scheme : {"http://", "https://"}) {
        if (rest.starts_with(scheme)) {
            rest.remove_prefix(scheme.size());
            const std::string_view host = rest.substr(0, rest.find_first_of(":/"));
            return !host.empty() && !host.ends_with(".firebaseio.com") &&
                   !host.ends_with(".firebasedatabase.app");
        }
    }
    return false;
}

} // namespace kr
