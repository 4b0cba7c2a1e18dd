// Without its network module the client still answers every request: each one fails with the reason,
// as a network failure does, and a stream ends at once. A program of its own, since the module is looked
// for once a run.
#include "platform/net/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

namespace kr::testing {
namespace {

TEST(net_module_missing, every_request_fails_with_the_reason_and_a_stream_ends) {
    setenv("KENAL_RUPIAH_NET_MODULE", "/nonexistent/kenal-rupiah-net.so", 1);
    http_client http;
    std::optional<std::string> failure;
    http.get(
        "http://127.0.0.1:1/x", [](int, std::string) { ADD_FAILURE() << "an answer came"; },
        [&](std::string error) { failure = std::move(error); });
    auto stream = http.stream("http://127.0.0.1:1/s", {});
    answer<http_piece> next = stream->next();
    EXPECT_TRUE(http.wait_for_answer(std::chrono::milliseconds(0)));
    http.poll();
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->find("the network module cannot be loaded"), std::string::npos) << *failure;
    EXPECT_NE(failure->find("/nonexistent/kenal-rupiah-net.so"), std::string::npos) << *failure;
    ASSERT_TRUE(next.await_ready());
    const http_piece end = next.await_resume();
    EXPECT_TRUE(end.ended);
    EXPECT_NE(end.error.find("the network module cannot be loaded"), std::string::npos) << end.error;
    EXPECT_EQ(http.pending(), 0u);
}

} // namespace
} // namespace kr::testing
