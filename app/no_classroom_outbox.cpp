#include "app/classroom_outbox.h"

// The web game sends no answers to a classroom server: a page has no threads for the sender.
namespace kr {

classroom_outbox::classroom_outbox(answer_log&, const std::string&) {}

classroom_outbox::~classroom_outbox() = default;

bool classroom_outbox::is_classroom_server(const std::string&) {
    return false;
}

} // namespace kr
