// The rules of docs/score-server.md, one table of requests and answers for each, against the real
// kenal-rupiah-skor program over real HTTP. The rows of a table run in order on one server, so a row may
// rely on what the rows before it wrote.
#include "tests/server/raw_http.h"
#include "tests/server/server_process.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kr {
namespace {

using testing::raw_answer;
using testing::send_pipelined;
using testing::send_raw;
using testing::server_process;

// One request and what its answer must hold. body is matched whole unless it starts with "~", which
// asks for the rest anywhere in the body; headers must each stand in the answer's header.
struct exchange {
    std::string request;
    int status;
    std::string body;
    std::vector<std::string> headers = {};
};

// A request line and header, with Connection: close, and the body's length when it has one.
std::string request(const std::string& method, const std::string& target, const std::string& body = "",
                    const std::string& fields = "") {
    std::string text =
        method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" + fields;
    if (!body.empty() || method == "PUT" || method == "POST" || method == "PATCH") {
        text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    }
    return text + "\r\n" + body;
}

class conformance_test : public ::testing::Test {
  protected:
    void SetUp() override { start({}); }

    void start(std::vector<std::string> extra) {
        std::vector<std::string> args = {"--db", (folder_.path() / "skor.db").string(), "--quiet"};
        args.insert(args.end(), extra.begin(), extra.end());
        server_.reset();
        server_ = std::make_unique<server_process>(args, folder_.path() / "err.txt");
        port_ = server_->port();
        ASSERT_GT(port_, 0);
    }

    void run(const std::vector<exchange>& table) {
        for (const exchange& e : table) {
            raw_answer answer = send_raw(port_, e.request);
            std::string shown = e.request.substr(0, e.request.find("\r\n"));
            EXPECT_EQ(answer.status, e.status) << shown << "\n" << answer.body;
            if (!e.body.empty() && e.body.front() == '~') {
                EXPECT_NE(answer.body.find(e.body.substr(1)), std::string::npos) << shown << "\n"
                                                                                 << answer.body;
            } else {
                EXPECT_EQ(answer.body, e.body) << shown;
            }
            for (const std::string& field : e.headers) {
                EXPECT_NE(answer.headers.find(field), std::string::npos)
                    << shown << " lacks " << field << "\n"
                    << answer.headers;
            }
            if (answer.status >= 400) {
                EXPECT_EQ(answer.body.rfind("{\"error\":\"", 0), 0u) << shown << ": " << answer.body;
                EXPECT_NE(answer.headers.find("Connection: close"), std::string::npos) << shown;
            }
        }
    }

    kr::testing::temp_folder folder_;
    std::unique_ptr<server_process> server_;
    int port_ = 0;
};

const std::string budi = R"({"userName":"Budi","userScore":120})";

TEST_F(conformance_test, http_every_answer_is_json_uncached_and_open_to_every_origin) {
    const std::vector<std::string> common = {"Content-Type: application/json; charset=utf-8",
                                             "Cache-Control: no-cache", "Access-Control-Allow-Origin: *"};
    run({
        {request("PUT", "/skor_kuis/Budi.json", budi), 200, budi, common},
        {request("GET", "/skor_kuis/Budi.json"), 200, budi, common},
        {request("GET", "/skor_kuis/Budi"),
         405,
         "~append .json",
         {"Allow: GET, HEAD, PUT, POST, PATCH, DELETE"}},
        {request("BREW", "/skor_kuis.json"), 405, "~Method not allowed", {"Allow: GET, HEAD, PUT"}},
        {request("PUT", "/skor_kuis/Budi.json", "{"), 400, "~Invalid data", common},
        // HEAD: the header GET would send, its length included, and no body.
        {request("HEAD", "/skor_kuis/Budi.json"),
         200,
         "",
         {"Content-Length: " + std::to_string(budi.size()), "Cache-Control: no-cache"}},
        {"GET /skor_kuis/Budi.json HTTP/1.1\r\nConnection: close\r\n\r\n", 400, "~Host"},
        {"GET /skor_kuis/Budi.json HTTP/1.0\r\n\r\n", 200, budi},
        // The CORS preflight of a page that writes with its own headers.
        {request("OPTIONS", "/skor_kuis/Budi.json", "",
                 "Origin: http://sekolah.example\r\nAccess-Control-Request-Method: PUT\r\n"
                 "Access-Control-Request-Headers: content-type, if-match\r\n"),
         200,
         "",
         {"Access-Control-Allow-Origin: *",
          "Access-Control-Allow-Methods: GET, HEAD, PUT, POST, PATCH, DELETE",
          "Access-Control-Allow-Headers: Content-Type, Authorization, If-Match, X-Firebase-ETag"}},
    });
}

TEST_F(conformance_test,
       http_nothing_after_a_refusal_is_executed_and_pipelined_requests_are_answered_in_order) {
    const std::string hidden =
        request("PUT", "/skor_kuis/Penyusup.json", R"({"userName":"X","userScore":1})");
    const std::string padded = std::string(4096, ' ') + hidden;
    const std::vector<std::string> refused = {
        // A POST whose body is no JSON, a GET with a bad query, a DELETE of a bad key, an unknown method:
        // each with the PUT 4 KiB into its body, and again right after its header.
        "POST /skor_kuis.json HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(padded.size()) +
            "\r\n\r\n" + padded,
        "GET /skor_kuis.json?orderBy=userScore HTTP/1.1\r\nHost: x\r\nContent-Length: " +
            std::to_string(padded.size()) + "\r\n\r\n" + padded,
        "DELETE /skor_kuis/a$b.json HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(padded.size()) +
            "\r\n\r\n" + padded,
        "BREW /skor_kuis.json HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(padded.size()) +
            "\r\n\r\n" + padded,
        "GET /skor_kuis.json?print=loud HTTP/1.1\r\nHost: x\r\n\r\n" + hidden,
        "GET /skor_kuis.json HTTP/1.1\r\n\r\n" + hidden,
    };
    for (const std::string& r : refused) {
        std::vector<raw_answer> answers = send_pipelined(port_, r);
        ASSERT_EQ(answers.size(), 1u) << r.substr(0, 60);
        EXPECT_GE(answers[0].status, 400) << r.substr(0, 60);
        EXPECT_NE(answers[0].headers.find("Connection: close"), std::string::npos);
    }
    EXPECT_EQ(send_raw(port_, request("GET", "/skor_kuis.json")).body, "null");

    std::string three =
        "PUT /skor_kuis/Budi.json HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(budi.size()) +
        "\r\n\r\n" + budi +
        "GET /skor_kuis/Budi/userScore.json HTTP/1.1\r\nHost: x\r\n\r\n"
        "DELETE /skor_kuis/Budi.json HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n";
    std::vector<raw_answer> answers = send_pipelined(port_, three);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].body, budi);
    EXPECT_EQ(answers[1].body, "120");
    EXPECT_EQ(answers[2].body, "null");
}

} // namespace
} // namespace kr
