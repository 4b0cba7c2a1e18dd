#include "server/loop_wakeups.h"

#include <boost/asio/execution/context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/query.hpp>

namespace kr {

namespace net = boost::asio;

namespace {

thread_local loop_wakeups::held_back* innermost = nullptr;

} // namespace

loop_wakeups::held_back::held_back() : outer_(innermost) {
    innermost = this;
}

loop_wakeups::held_back::~held_back() {
    innermost = outer_;
    for (auto& [loop, executor] : to_wake_) {
        loop->wake(executor);
    }
}

loop_wakeups::loop_wakeups(net::execution_context& context) : net::execution_context::service(context) {}

void loop_wakeups::run_soon(const net::any_io_executor& executor, std::function<void()> work) {
    auto& self = net::use_service<loop_wakeups>(net::query(executor, net::execution::context));
    {
        std::lock_guard<std::mutex> lock(self.mutex_);
        self.waiting_.push_back(std::move(work));
        if (self.posted_) {
            return;
        }
        self.posted_ = true;
    }
    if (innermost != nullptr) {
        innermost->to_wake_.emplace_back(&self, executor);
    } else {
        self.wake(executor);
    }
}

void loop_wakeups::wake(const net::any_io_executor& executor) {
    net::post(executor, [this] { run_waiting(); });
}

void loop_wakeups::run_waiting() {
    std::vector<std::function<void()>> now;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        now.swap(waiting_);
        posted_ = false;
    }
    for (const std::function<void()>& work : now) {
        work();
    }
}

void loop_wakeups::shutdown() {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.clear();
}

} // namespace kr
