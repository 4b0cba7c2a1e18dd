#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace kr {

// One kind of event of an ad, with any number of handlers, called in the order they subscribed. The SDK
// raises its events only from its step on the main loop.
template <class... Args> class ad_event {
  public:
    using handler = std::function<void(Args...)>;

    void subscribe(handler h) { handlers_.push_back(std::move(h)); }
    std::size_t handler_count() const { return handlers_.size(); }

    void raise(const Args&... args) const {
        // Copy: a handler may subscribe more handlers to this event.
        const std::vector<handler> now = handlers_;
        for (const handler& h : now) {
            h(args...);
        }
    }

  private:
    std::vector<handler> handlers_;
};

} // namespace kr
