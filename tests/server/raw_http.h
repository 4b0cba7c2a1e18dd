#pragma once

#include <string>
#include <vector>

namespace kr::testing {

// A request written byte for byte to 127.0.0.1, so tests can send what ordinary clients would refuse or
// clean up (dot segments, raw control bytes, unknown methods, half requests).
struct raw_answer {
    int status = 0;
    std::string headers;
    std::string body;
};

// Sends request (the whole text, headers included) on a new connection and reads the answer until the
// server closes it or the answer's Content-Length is complete. status 0 means no answer came.
raw_answer send_raw(int port, const std::string& request);

// Sends requests (one or more, written at once) on a new connection and reads until the server closes it:
// the whole answers that came, in order.
std::vector<raw_answer> send_pipelined(int port, const std::string& requests);

// The whole answers in text, in order: what a connection that has been closed brought.
std::vector<raw_answer> split_answers(const std::string& text);

// A request with "Connection: close" and, when body is given, its Content-Length.
raw_answer http(int port, const std::string& method, const std::string& target, const std::string& body = "");

// A connected socket to 127.0.0.1:port, or -1.
int connect_local(int port);

} // namespace kr::testing
