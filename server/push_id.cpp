#include "server/push_id.h"

namespace kr {

namespace {

constexpr char alphabet[] = "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";

} // namespace

push_id_source::push_id_source() : random_(std::random_device{}()) {}

std::string push_id_source::next(std::int64_t now_ms) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A clock that steps back keeps the last time, so that names stay in order.
    if (now_ms <= last_time_) {
        now_ms = last_time_;
        int i = 11;
        while (i >= 0 && last_random_[i] == 63) {
            last_random_[i--] = 0;
        }
        if (i < 0) {
            // All 2^72 names of this millisecond are used: go on in the next one.
            ++now_ms;
        } else {
            ++last_random_[i];
        }
    }
    if (now_ms != last_time_) {
        for (int& digit : last_random_) {
            digit = static_cast<int>(random_() % 64);
        }
    }
    last_time_ = now_ms;
    std::string id(20, '-');
    std::int64_t time = now_ms;
    for (int i = 7; i >= 0; --i) {
        id[static_cast<std::size_t>(i)] = alphabet[time % 64];
        time /= 64;
    }
    for (int i = 0; i < 12; ++i) {
        id[static_cast<std::size_t>(8 + i)] = alphabet[last_random_[i]];
    }
    return id;
}

} // namespace kr
