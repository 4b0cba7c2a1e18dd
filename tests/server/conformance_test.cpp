// The rules of docs/score-server.md, one table of requests and answers for each, against the real
// kenal-rupiah-skor program over real HTTP. The rows of a table run in order on one server, so a row may
// rely on what the rows before it wrote.
#include "tests/server/open_rules.h"
#include "tests/server/raw_http.h"
#include "tests/server/server_process.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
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
    // The REST interface is judged with every location open; the security rules have a suite of their own.
    void SetUp() override { start({"--rules", kr::testing::open_rules_file}); }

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

std::string record(const std::string& name, int score) {
    return R"({"userName":")" + name + R"(","userScore":)" + std::to_string(score) + "}";
}

// Five players; Ani and Dodo tie on 90, Fajar has no score, and "7" and "12" are integer keys.
void seed(int port) {
    const std::string table = "{\"Budi\":" + record("Budi", 120) + ",\"Ani\":" + record("Ani", 90) +
                              ",\"Cici\":" + record("Cici", 150) + ",\"Dodo\":" + record("Dodo", 90) +
                              R"(,"Fajar":{"userName":"Fajar"},"7":)" + record("Tujuh", 5) +
                              ",\"12\":" + record("Dua Belas", 300) + "}";
    ASSERT_EQ(send_raw(port, request("PUT", "/skor_kuis.json", table)).status, 200);
}

const std::string by_score = "/skor_kuis.json?orderBy=%22userScore%22";

TEST_F(conformance_test, queries_order_filter_and_limit_as_firebase_does) {
    seed(port_);
    const std::string budi120 = "\"Budi\":" + record("Budi", 120);
    const std::string cici = "\"Cici\":" + record("Cici", 150);
    const std::string ani = "\"Ani\":" + record("Ani", 90);
    const std::string dodo = "\"Dodo\":" + record("Dodo", 90);
    const std::string twelve = "\"12\":" + record("Dua Belas", 300);
    const std::string seven = "\"7\":" + record("Tujuh", 5);
    const std::string fajar = R"("Fajar":{"userName":"Fajar"})";
    run({
        // An indexed child: ties in key order, records without the child first (as null).
        {request("GET", by_score + "&limitToLast=3"), 200, "{" + budi120 + "," + cici + "," + twelve + "}"},
        {request("GET", by_score + "&limitToFirst=2"), 200, "{" + fajar + "," + seven + "}"},
        {request("GET", by_score + "&startAt=90&endAt=120"), 200,
         "{" + ani + "," + dodo + "," + budi120 + "}"},
        {request("GET", by_score + "&equalTo=90"), 200, "{" + ani + "," + dodo + "}"},
        {request("GET", by_score + "&startAt=90&limitToFirst=1"), 200, "{" + ani + "}"},
        {request("GET", by_score + "&startAt=1000"), 200, "{}"},
        {request("GET", by_score + "&limitToLast=1000000000"), 200,
         "{" + fajar + "," + seven + "," + ani + "," + dodo + "," + budi120 + "," + cici + "," + twelve +
             "}"},
        // $key: 32-bit integer keys first, in numeric order; bounds are strings.
        {request("GET", "/skor_kuis.json?orderBy=%22$key%22&limitToFirst=3"), 200,
         "{" + seven + "," + twelve + "," + ani + "}"},
        {request("GET", "/skor_kuis.json?orderBy=%22$key%22&startAt=%22B%22&endAt=%22D%22"), 200,
         "{" + budi120 + "," + cici + "}"},
        {request("GET", "/skor_kuis.json?orderBy=%22$key%22&equalTo=%227%22"), 200, "{" + seven + "}"},
        {request("GET", "/skor_kuis.json?orderBy=%22$key%22&startAt=7"), 400,
         "~needs startAt, endAt and equalTo to be strings"},
        // $value: null, false, true, numbers, strings, objects.
        {request("PUT", "/nilai.json",
                 R"({"a":"teks","b":{"x":1},"c":3,"d":true,"e":false,"f":-1.5,"g":"A"})"),
         200, "~\"a\""},
        {request("GET", "/nilai.json?orderBy=%22$value%22&limitToFirst=5"), 200,
         R"({"e":false,"d":true,"f":-1.5,"c":3,"g":"A"})"},
        {request("GET", "/nilai.json?orderBy=%22$value%22&startAt=%22B%22"), 200,
         R"({"a":"teks","b":{"x":1}})"},
        {request("GET", "/nilai.json?orderBy=%22$value%22&limitToLast=1"), 200, R"({"b":{"x":1}})"},
        // shallow: children that are objects as true.
        {request("GET", "/nilai.json?shallow=true"), 200,
         R"({"a":"teks","b":true,"c":3,"d":true,"e":false,"f":-1.5,"g":"A"})"},
        {request("GET", "/nilai/a.json?shallow=true"), 200, "\"teks\""},
        {request("GET", "/kosong.json?shallow=true"), 200, "null"},
        // print, format, callback, download, and the parameters taken and ignored.
        {request("GET", "/nilai/b.json?print=pretty"), 200, "{\n  \"x\": 1\n}"},
        {request("GET", "/nilai/b.json?print=silent"), 204, ""},
        {request("GET", "/nilai/b.json?format=export"), 200, R"({"x":1})"},
        {request("GET", "/nilai/b.json?callback=terima"),
         200,
         R"(terima({"x":1});)",
         {"Content-Type: application/javascript"}},
        {request("GET", "/nilai/b.json?download=nilai.json"),
         200,
         R"({"x":1})",
         {"Content-Disposition: attachment; filename=\"nilai.json\""}},
        {request("GET", "/nilai/b.json?auth=RAHASIA&access_token=x&timeout=3s&writeSizeLimit=tiny&_=1"), 200,
         R"({"x":1})"},
    });
}

TEST_F(conformance_test, queries_that_break_the_rules_get_firebases_errors) {
    seed(port_);
    run({
        {request("GET", "/skor_kuis.json?orderBy=%22userName%22&limitToLast=1"), 400,
         R"({"error":"Index not defined, add \".indexOn\": \"userName\", for path \"/skor_kuis\", to the rules"})"},
        {request("GET", "/skor_belanja.json?orderBy=%22skor%22"), 400, "~Index not defined"},
        {request("GET", "/skor_kuis.json?orderBy=userScore"), 400,
         R"({"error":"orderBy must be a valid JSON encoded path"})"},
        {request("GET", "/skor_kuis.json?limitToFirst=1"), 400,
         R"({"error":"orderBy must be defined when other query parameters are defined"})"},
        {request("GET", "/skor_kuis.json?startAt=1"), 400, "~orderBy must be defined"},
        {request("GET", by_score + "&limitToFirst=1&limitToLast=1"), 400, "~cannot both be set"},
        {request("GET", by_score + "&equalTo=1&startAt=1"), 400, "~equalTo cannot be set together"},
        {request("GET", by_score + "&limitToLast=0"), 400, "~limitToLast must be a positive integer"},
        {request("GET", by_score + "&limitToLast=-1"), 400, "~limitToLast must be a positive integer"},
        {request("GET", by_score + "&limitToLast=1e3"), 400, "~limitToLast must be a positive integer"},
        {request("GET", by_score + "&startAt=%7B%7D"), 400, "~startAt must be a valid JSON primitive"},
        {request("GET", by_score + "&startAt=bukan"), 400, "~startAt must be a valid JSON primitive"},
        {request("GET", "/skor_kuis.json?orderBy=%22$priority%22"), 400, "~keeps no priorities"},
        {request("GET", "/skor_kuis.json?shallow=true&orderBy=%22$key%22"), 400, "~Mixing shallow"},
        {request("GET", "/skor_kuis.json?shallow=yes"), 400, "~shallow must be"},
        {request("GET", "/skor_kuis.json?print=loud"), 400, "~print must be"},
        {request("GET", "/skor_kuis.json?format=csv"), 400, "~format must be"},
        {request("GET", "/skor_kuis.json?callback=alert(1)"), 400, "~callback must be"},
        {request("GET", "/skor_kuis.json?download=a%0D%0AX:y"), 400, "~download must be"},
        {request("GET", "/skor_kuis.json?timeout=16min"), 400, "~timeout must be"},
        {request("GET", "/skor_kuis.json?x=%zz"), 400, "~broken percent escape"},
        {request("PUT", "/skor_kuis/Budi.json?orderBy=%22$key%22", record("Budi", 1)), 400, "~reads only"},
        {request("GET", by_score + "&limitToLast=1", "", "X-Firebase-ETag: true\r\n"), 400,
         "~not supported with queries"},
    });
    // Nothing of the refused writes stands.
    EXPECT_EQ(send_raw(port_, request("GET", "/skor_kuis/Budi/userScore.json")).body, "120");
}

TEST_F(conformance_test, the_rules_file_says_which_children_are_indexed) {
    const std::filesystem::path rules = folder_.path() / "rules.json";
    {
        std::ofstream file(rules);
        file << R"({"rules": {"kelas": {"murid": {".indexOn": ["umur", "alamat/kota"]}}, ".read": true,
                            ".write": true}})";
    }
    start({"--rules", rules.string()});
    run({
        {request("PUT", "/kelas/murid.json",
                 R"({"a":{"umur":9,"alamat":{"kota":"Solo"}},"b":{"umur":7,"alamat":{"kota":"Bogor"}}})"),
         200, "~umur"},
        {request("GET", "/kelas/murid.json?orderBy=%22umur%22&limitToFirst=1"), 200,
         R"({"b":{"alamat":{"kota":"Bogor"},"umur":7}})"},
        {request("GET", "/kelas/murid.json?orderBy=%22alamat/kota%22&equalTo=%22Solo%22"), 200,
         R"({"a":{"alamat":{"kota":"Solo"},"umur":9}})"},
        {request("PATCH", "/kelas/murid.json", R"({"b/alamat/kota":"Yogyakarta"})"), 200, "~Yogyakarta"},
        {request("GET", "/kelas/murid.json?orderBy=%22alamat/kota%22&limitToLast=1"), 200,
         R"({"b":{"alamat":{"kota":"Yogyakarta"},"umur":7}})"},
        // The packaged rules are replaced, not added to.
        {request("GET", by_score), 400, "~Index not defined"},
    });
    for (const std::string& broken : {std::string("{"), std::string(R"({"kelas":{}})"),
                                      std::string(R"({"rules":{"a":{".indexOn":5}}})")}) {
        std::ofstream(rules) << broken;
        server_process refused({"--db", (folder_.path() / "lain.db").string(), "--rules", rules.string()},
                               folder_.path() / "refused.txt");
        EXPECT_EQ(refused.wait_exit(std::chrono::seconds(10)), 1) << broken;
        EXPECT_NE(refused.errors().find("cannot use the rules"), std::string::npos) << refused.errors();
    }
}

// The value of a header field in an answer's header, or "".
std::string field(const raw_answer& answer, const std::string& name) {
    std::size_t at = answer.headers.find("\r\n" + name + ": ");
    if (at == std::string::npos) {
        return "";
    }
    at += name.size() + 4;
    return answer.headers.substr(at, answer.headers.find("\r\n", at) - at);
}

TEST_F(conformance_test, writes_push_patch_delete_and_override_the_method) {
    // Push names: 20 characters of Firebase's alphabet, unique, in the order they were made, even when
    // many come within one millisecond.
    std::vector<std::string> names;
    for (int i = 0; i < 200; ++i) {
        raw_answer pushed =
            send_raw(port_, request("POST", "/pesan.json", "{\"n\":" + std::to_string(i) + "}"));
        ASSERT_EQ(pushed.status, 200) << pushed.body;
        ASSERT_EQ(pushed.body.size(), 31u) << pushed.body; // {"name":"<20>"}
        std::string name = pushed.body.substr(9, 20);
        EXPECT_EQ(name.find_first_not_of("-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz"),
                  std::string::npos);
        if (!names.empty()) {
            EXPECT_LT(names.back(), name);
        }
        names.push_back(name);
    }
    std::string first_two =
        send_raw(port_, request("GET", "/pesan.json?orderBy=%22$key%22&limitToFirst=2")).body;
    EXPECT_EQ(first_two, "{\"" + names[0] + "\":{\"n\":0},\"" + names[1] + "\":{\"n\":1}}");

    seed(port_);
    run({
        // A multi-location update writes every path at once, null removes; the answer is the update.
        {request("PATCH", "/skor_kuis.json",
                 R"({"Budi/userScore":200,"Fajar":null,"Eka":{"userName":"Eka","userScore":1}})"),
         200, R"({"Budi/userScore":200,"Fajar":null,"Eka":{"userName":"Eka","userScore":1}})"},
        {request("GET", "/skor_kuis/Budi.json"), 200, record("Budi", 200)},
        {request("GET", "/skor_kuis/Fajar.json"), 200, "null"},
        {request("GET", by_score + "&limitToFirst=2"), 200,
         "{\"Eka\":" + record("Eka", 1) + ",\"7\":" + record("Tujuh", 5) + "}"},
        // A PATCH that cannot be made whole changes nothing.
        {request("PATCH", "/skor_kuis.json", R"({"Budi/userScore":1,"Ani/a.b":1})"), 400,
         "~not a valid path"},
        {request("PATCH", "/skor_kuis.json", R"({"Budi/userScore":1,"Budi":null})"), 400, "~overlap"},
        {request("PATCH", "/skor_kuis.json", R"({"Budi/userScore":1,"Ani":{"x":{".sv":"nope"}}})"), 400,
         "~server value"},
        {request("PATCH", "/skor_kuis.json", "[1,2]"), 400, "~couldn't parse JSON object"},
        {request("PATCH", "/skor_kuis.json", R"({"":1})"), 400, "~not a valid path"},
        {request("GET", "/skor_kuis/Budi/userScore.json"), 200, "200"},
        // DELETE, also as POST with an override in the header or in the query.
        {request("DELETE", "/skor_kuis/Eka.json"), 200, "null"},
        {request("POST", "/skor_kuis/Ani.json", "", "X-HTTP-Method-Override: DELETE\r\n"), 200, "null"},
        {request("POST", "/skor_kuis/Cici/userScore.json?x-http-method-override=PUT", "151"), 200, "151"},
        {request("POST", "/skor_kuis/Cici.json?x-http-method-override=PATCH", R"({"userName":"Cici C"})"),
         200, R"({"userName":"Cici C"})"},
        {request("GET", "/skor_kuis/Cici.json"), 200, R"({"userName":"Cici C","userScore":151})"},
        {request("GET", "/skor_kuis/Ani.json"), 200, "null"},
        {request("POST", "/skor_kuis.json", "", "X-HTTP-Method-Override: BREW\r\n"), 405,
         "~Method not allowed"},
        // print=silent on a write: 204 and no body.
        {request("PUT", "/skor_kuis/Budi/userScore.json?print=silent", "201"), 204, ""},
        {request("GET", "/skor_kuis/Budi/userScore.json"), 200, "201"},
        // Priorities are not kept here: refused, not dropped without a word.
        {request("PUT", "/p.json", R"({".value":1,".priority":2})"), 400, "~priorities"},
        {request("PUT", "/p.json", R"({"a":{".sv":{"increment":1}}})"), 400, "~server value"},
        {request("GET", "/p.json"), 200, "null"},
    });
    // A server timestamp is the time of the write, in milliseconds.
    auto ms = [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
    long long before = ms();
    raw_answer stamped = send_raw(port_, request("PUT", "/waktu.json", R"({"t":{".sv":"timestamp"}})"));
    long long after = ms();
    ASSERT_EQ(stamped.status, 200) << stamped.body;
    long long t = std::stoll(stamped.body.substr(5));
    EXPECT_GE(t, before);
    EXPECT_LE(t, after);
}

TEST_F(conformance_test, conditional_writes_take_an_etag_and_refuse_a_stale_one_with_412) {
    ASSERT_EQ(send_raw(port_, request("PUT", "/skor_kuis/Budi.json", budi)).status, 200);
    raw_answer read =
        send_raw(port_, request("GET", "/skor_kuis/Budi.json", "", "X-Firebase-ETag: true\r\n"));
    const std::string etag = field(read, "ETag");
    ASSERT_EQ(etag.size(), 28u) << read.headers;
    // No ETag unless asked for; the same value has the same ETag; PUT answers the new one.
    EXPECT_EQ(field(send_raw(port_, request("GET", "/skor_kuis/Budi.json")), "ETag"), "");
    EXPECT_EQ(field(send_raw(port_, request("GET", "/skor_kuis/Budi.json", "", "X-Firebase-ETag: true\r\n")),
                    "ETag"),
              etag);

    const std::string higher = record("Budi", 140);
    raw_answer written = send_raw(port_, request("PUT", "/skor_kuis/Budi.json", higher,
                                                 "if-match: " + etag + "\r\nX-Firebase-ETag: true\r\n"));
    EXPECT_EQ(written.status, 200);
    EXPECT_EQ(written.body, higher);
    const std::string new_etag = field(written, "ETag");
    EXPECT_FALSE(new_etag.empty());
    EXPECT_NE(new_etag, etag);

    // The old ETag is stale now: 412 with the value and ETag that stand, and nothing written.
    raw_answer stale = send_raw(
        port_, request("PUT", "/skor_kuis/Budi.json", record("Budi", 0), "if-match: " + etag + "\r\n"));
    EXPECT_EQ(stale.status, 412);
    EXPECT_EQ(stale.body, higher);
    EXPECT_EQ(field(stale, "ETag"), new_etag);
    raw_answer stale_delete =
        send_raw(port_, request("DELETE", "/skor_kuis/Budi.json", "", "if-match: " + etag + "\r\n"));
    EXPECT_EQ(stale_delete.status, 412);
    EXPECT_EQ(send_raw(port_, request("GET", "/skor_kuis/Budi.json")).body, higher);
    // A location without a value has an ETag too, so a first write can be conditional.
    raw_answer none =
        send_raw(port_, request("GET", "/skor_kuis/Baru.json", "", "X-Firebase-ETag: true\r\n"));
    EXPECT_EQ(send_raw(port_, request("PUT", "/skor_kuis/Baru.json", record("Baru", 1),
                                      "if-match: " + field(none, "ETag") + "\r\n"))
                  .status,
              200);
    EXPECT_EQ(send_raw(port_, request("PUT", "/skor_kuis/Baru.json", record("Baru", 2),
                                      "if-match: " + field(none, "ETag") + "\r\n"))
                  .status,
              412);
}

TEST_F(conformance_test, objects_with_mostly_integer_keys_come_back_as_arrays) {
    run({
        {request("PUT", "/a.json", R"(["x","y","z"])"), 200, R"(["x","y","z"])"},
        {request("PUT", "/a.json", R"({"0":"a","1":"b","3":"d"})"), 200, R"(["a","b",null,"d"])"},
        {request("GET", "/a.json"), 200, R"(["a","b",null,"d"])"},
        // Half of the slots or fewer: an object.
        {request("PUT", "/a.json", R"({"0":"a","3":"d"})"), 200, R"({"0":"a","3":"d"})"},
        {request("PUT", "/a.json", R"({"1":"b"})"), 200, R"({"1":"b"})"},
        // Any other key, or a negative one, keeps the object.
        {request("PUT", "/a.json", R"({"0":"a","1":"b","x":"c"})"), 200, R"({"0":"a","1":"b","x":"c"})"},
        {request("PUT", "/a.json", R"({"0":"a","-1":"b"})"), 200, R"({"-1":"b","0":"a"})"},
        {request("PUT", "/a.json", R"({"0":"a","01":"b"})"), 200, R"({"0":"a","01":"b"})"},
        // Inside other values, and pretty.
        {request("PUT", "/a.json", R"({"k":{"0":{"1":true,"0":false}}})"), 200, R"({"k":[[false,true]]})"},
        {request("GET", "/a.json?print=pretty"), 200,
         "{\n  \"k\": [\n    [\n      false,\n      true\n    ]\n  ]\n}"},
        {request("GET", "/a.json?shallow=true"), 200, R"({"k":true})"},
    });
}

} // namespace
} // namespace kr
