#include "platform/recognizer/banknote_recognizer.h"

#include "platform/device/log.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

namespace kr {

namespace {
constexpr const char* module_name = "recognizer";
} // namespace

bool banknote_recognizer::is_value_text(std::string_view text) {
    // The first digit rules out a sign, a leading zero and the empty text; from_chars then refuses
    // anything that is not a digit or does not fit.
    if (text.empty() || text.front() < '1' || text.front() > '9') {
        return false;
    }
    std::int32_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

presentation banknote_recognizer::present(std::string_view value_text) {
    if (!is_value_text(value_text)) {
        log_line(module_name, "ignored a banknote report that is not a value in plain decimal digits: " +
                                  log_excerpt(value_text));
        return presentation::rejected;
    }
    const std::lock_guard<std::mutex> lock(queue_mutex_);
    queue_.emplace_back(value_text);
    return presentation::accepted;
}

banknote_recognizer::listener_id banknote_recognizer::listen(listener on_banknote) {
    const listener_id id = next_id_++;
    listeners_.emplace_back(id, std::move(on_banknote));
    return id;
}

void banknote_recognizer::stop_listening(listener_id id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void banknote_recognizer::deliver() {
    std::vector<std::string> reports;
    {
        const std::lock_guard<std::mutex> lock(queue_mutex_);
        reports.swap(queue_);
    }
    for (const std::string& value_text : reports) {
        if (listeners_.empty()) {
            log_line(module_name,
                     "banknote " + value_text + " was presented, but nothing in this scene listens");
            continue;
        }
        // A listener may start or stop listening (its object hidden or destroyed) while it hears a report:
        // each one is looked up again, and called through a copy that outlives its removal.
        std::vector<listener_id> ids;
        ids.reserve(listeners_.size());
        for (const auto& entry : listeners_) {
            ids.push_back(entry.first);
        }
        for (const listener_id id : ids) {
            const auto it = std::find_if(listeners_.begin(), listeners_.end(),
                                         [id](const auto& e) { return e.first == id; });
            if (it != listeners_.end()) {
                const listener call = it->second;
                call(value_text);
            }
        }
    }
}

} // namespace kr
