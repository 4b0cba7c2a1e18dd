#include "platform/progress/answer_log.h"

#include <sqlite3.h>

// The web game's writer: the page has no threads, so record() commits its answer at once, on the frame.
namespace kr {

void answer_log::start_writer() {}

answer_log::~answer_log() {
    sqlite3_close(db_);
}

void answer_log::record(answer_entry entry) {
    if (outbox_ && entry.key.empty()) {
        entry.key = next_key();
    }
    const bool stored = write_batch({std::move(entry)});
    const std::lock_guard lock(queue_mutex_);
    written_ += stored ? 1 : 0;
}

void answer_log::flush() {}

} // namespace kr
