#include "platform/progress/answer_log.h"

#include <sqlite3.h>

#include <iterator>

// The desktop's writer: a thread of the log's own commits what record() queues, so the frame never waits
// for the disk.
namespace kr {

void answer_log::start_writer() {
    writer_ = std::thread([this] { writer_loop(); });
}

answer_log::~answer_log() {
    {
        const std::lock_guard lock(queue_mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    writer_.join();
    sqlite3_close(db_);
}

void answer_log::record(answer_entry entry) {
    {
        const std::lock_guard lock(queue_mutex_);
        if (outbox_ && entry.key.empty()) {
            entry.key = next_key();
        }
        queue_.push_back(std::move(entry));
    }
    wake_.notify_one();
}

void answer_log::flush() {
    std::unique_lock lock(queue_mutex_);
    drained_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void answer_log::writer_loop() {
    std::unique_lock lock(queue_mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (queue_.empty()) {
            return;
        }
        std::vector<answer_entry> batch(std::make_move_iterator(queue_.begin()),
                                        std::make_move_iterator(queue_.end()));
        queue_.clear();
        busy_ = true;
        lock.unlock();
        const bool stored = write_batch(batch);
        lock.lock();
        busy_ = false;
        written_ += stored ? batch.size() : 0;
        drained_.notify_all();
    }
}

} // namespace kr
