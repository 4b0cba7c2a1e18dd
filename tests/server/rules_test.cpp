// The security rules and the database secret, against the real kenal-rupiah-skor program over real HTTP:
// the packaged rules line by line, examples of Firebase's rules documentation, rules files that do not
// parse, and the secret file.
#include "tests/server/event_stream_client.h"
#include "tests/server/raw_http.h"
#include "tests/server/server_process.h"
#include "tests/support/eventually.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kr {
namespace {

using testing::event_stream_client;
using testing::http;
using testing::raw_answer;
using testing::server_process;
using testing::stream_event_text;

constexpr const char* denied = R"({"error":"Permission denied"})";

// One request; "S" in the target stands for the database secret. status is the answer's.
struct step {
    std::string method;
    std::string target;
    std::string body;
    int status;
};

std::string record(const std::string& name, const std::string& score = "120") {
    return R"({"userName":")" + name + R"(","userScore":)" + score + "}";
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class rules_test : public ::testing::Test {
  protected:
    // Starts the server with the rules file text (none: the packaged rules) and a secret file.
    void start(const std::string& rules = "") {
        std::vector<std::string> args = {"--db", (folder_.path() / "skor.db").string(), "--quiet",
                                         "--secret-file", secret_file_.string()};
        if (!rules.empty()) {
            std::ofstream(folder_.path() / "rules.json") << rules;
            args.push_back("--rules");
            args.push_back((folder_.path() / "rules.json").string());
        }
        server_.reset();
        server_ = std::make_unique<server_process>(args, folder_.path() / "err.txt");
        port_ = server_->port();
        ASSERT_GT(port_, 0);
        std::string text = read_file(secret_file_);
        secret_ = text.substr(0, text.find('\n'));
        ASSERT_EQ(secret_.size(), 40u);
    }

    raw_answer send(const step& s) {
        std::string target = s.target;
        if (std::size_t at = target.find("auth=S"); at != std::string::npos) {
            target.replace(at + 5, 1, secret_);
        }
        return http(port_, s.method, target, s.body);
    }

    void run(const std::vector<step>& steps, const std::string& label = "") {
        for (const step& s : steps) {
            raw_answer a = send(s);
            EXPECT_EQ(a.status, s.status)
                << label << " " << s.method << " " << s.target << " " << s.body << "\n"
                << a.body;
            if (a.status == 401 && s.method != "HEAD") {
                EXPECT_EQ(a.body, denied);
            }
        }
    }

    std::string value(const std::string& path) { return send({"GET", path + "?auth=S", "", 200}).body; }

    // Waits until text is in the server's standard error `times` times (a guard against a hang: 20 s).
    bool logged(const std::string& text, int times = 1) {
        auto count = [&] {
            const std::string errors = server_->errors();
            int found = 0;
            for (std::size_t at = errors.find(text); at != std::string::npos;
                 at = errors.find(text, at + 1)) {
                ++found;
            }
            return found;
        };
        return kr::testing::eventually([&] { return count() >= times; });
    }

    kr::testing::temp_folder folder_;
    std::filesystem::path secret_file_ = folder_.path() / "secret";
    std::unique_ptr<server_process> server_;
    int port_ = 0;
    std::string secret_;
};

TEST_F(rules_test, packaged_rules_let_anyone_read_the_tables_and_save_a_well_formed_record_only) {
    start();
    const std::string long_name(64, 'a');
    const std::string too_long(65, 'a');
    for (const std::string table : {"skor_kuis", "skor_tukar_uang", "skor_belanja"}) {
        const std::string t = "/" + table;
        run(
            {
                // A record under its own name, replaced by the next one, a child of it changed.
                {"PUT", t + "/Budi.json", record("Budi"), 200},
                {"PUT", t + "/Budi.json", record("Budi", "140"), 200},
                {"PUT", t + "/Budi%20S.json", record("Budi S", "-3.5"), 200},
                {"PUT", t + "/" + long_name + ".json", record(long_name), 200},
                {"PUT", t + "/Budi/userScore.json", "150", 200},
                {"PATCH", t + "/Budi.json", R"({"userScore":160})", 200},
                {"PATCH", t + ".json", "{\"Ani\":" + record("Ani") + ",\"Cici\":" + record("Cici") + "}",
                 200},
                {"PATCH", "/.json", "{\"" + table + "/Dodi\":" + record("Dodi") + "}", 200},
                // Every other shape of record.
                {"PUT", t + "/Budi.json", record("Ani"), 401},
                {"PUT", t + "/Budi/userName.json", R"("Ani")", 401},
                {"PUT", t + "/" + too_long + ".json", record(too_long), 401},
                {"PUT", t + "/Budi.json", R"({"userName":"Budi","userScore":"120"})", 401},
                {"PUT", t + "/Budi.json", R"({"userName":"Budi"})", 401},
                {"PUT", t + "/Budi.json", R"({"userScore":120})", 401},
                {"PUT", t + "/Budi.json", R"({"userName":"Budi","userScore":120,"hadiah":1})", 401},
                {"PUT", t + "/Budi.json", R"({"userName":"Budi","userScore":{"a":1}})", 401},
                {"PUT", t + "/Budi.json", "120", 401},
                {"PATCH", t + "/Eka.json", R"({"userScore":1})", 401},
                {"POST", t + ".json", record("Budi"), 401},
                // All or nothing: a good record beside a bad one is refused with it.
                {"PATCH", t + ".json", "{\"Ani\":" + record("Ani", "1") + ",\"Fani\":" + record("X") + "}",
                 401},
                // No deleting, no table, no root, nothing outside the tables.
                {"DELETE", t + "/Budi.json", "", 401},
                {"PUT", t + "/Budi.json", "null", 401},
                {"PATCH", t + ".json", R"({"Budi":null})", 401},
                {"DELETE", t + ".json", "", 401},
                {"PUT", t + ".json", "{\"Budi\":" + record("Budi") + "}", 401},
                {"PUT", "/.json", "{}", 401},
                {"PUT", "/lain/Budi.json", record("Budi"), 401},
                {"PUT", "/.json?auth=salah", "{}", 401},
                // Reads: a table, a record, its queries; not the root or anything else.
                {"GET", t + ".json", "", 200},
                {"GET", t + "/Budi/userScore.json", "", 200},
                {"HEAD", t + ".json", "", 200},
                {"GET", t + ".json?orderBy=%22userScore%22&limitToLast=2", "", 200},
                {"GET", t + ".json?shallow=true", "", 200},
                {"GET", "/.json", "", 401},
                {"GET", "/.json?shallow=true", "", 401},
                {"HEAD", "/.json", "", 401},
                {"GET", "/lain.json", "", 401},
                {"GET", "/.json?auth=" + std::string(40, 'x'), "", 401},
                // The secret may do all of it.
                {"PUT", "/lain/x.json?auth=S", "1", 200},
                {"GET", "/.json?auth=S&shallow=true", "", 200},
                {"POST", t + ".json?auth=S", "5", 200},
            },
            table);
        EXPECT_EQ(value(t + "/Budi.json"), record("Budi", "160")) << table;
        EXPECT_EQ(value(t + "/Ani.json"), record("Ani")) << table;
        EXPECT_EQ(value(t + "/Fani.json"), "null") << table;
    }
}

TEST_F(rules_test, an_anonymous_wipe_of_a_table_changes_nothing_and_the_secret_wipes_it) {
    start();
    run({{"PUT", "/skor_kuis/Budi.json", record("Budi"), 200},
         {"PUT", "/skor_kuis.json", "null", 401},
         {"DELETE", "/skor_kuis.json", "", 401},
         {"PUT", "/.json", "null", 401},
         {"POST", "/skor_kuis.json?x-http-method-override=DELETE", "", 401}});
    EXPECT_EQ(value("/skor_kuis.json"), "{\"Budi\":" + record("Budi") + "}");
    run({{"PUT", "/skor_kuis.json?auth=S", "null", 200}});
    EXPECT_EQ(value("/skor_kuis.json"), "null");
}

// One answer as the game sends it to /kemajuan/<name>/<id>, a JSON string.
std::string answer(const std::string& right = "0", const std::string& given = "20000",
                   const std::string& wrong = "Rp20.000") {
    return "\"1766620800;kuis;2;" + right + ";1830;2000 20000;" + given + ";mudah:Uang Rp2.000;" + wrong +
           "\"";
}

TEST_F(rules_test, packaged_rules_let_a_child_add_only_new_answers_and_remove_them_only_by_their_ids) {
    start();
    const std::string id = "1766620800000-0123456789abcdef";
    const std::string other = "1766620801000-fedcba9876543210";
    const std::string budi = "/kemajuan/Budi/";
    run({
        // A new answer, the same one again (a resend), two more in one batch, one of them again.
        {"PUT", budi + id + ".json", answer(), 200},
        {"PUT", budi + id + ".json", answer(), 200},
        {"PATCH", "/kemajuan/Budi.json",
         "{\"" + id + "\":" + answer() + ",\"" + other + "\":" + answer("1", "", "") + "}", 200},
        {"PUT", "/kemajuan/M%252E%20Rizky%252F%2525/" + id + ".json", answer(), 200},
        // Never changed: not by a PUT, not by a batch that holds it beside a new one.
        {"PUT", budi + id + ".json", answer("1", "", ""), 401},
        {"PATCH", "/kemajuan/Budi.json",
         "{\"1766620802000-00000000000000aa\":" + answer() + ",\"" + id + "\":" + answer("1") + "}", 401},
        // Never a child's answers or all of them deleted at once, not even beside an id's removal.
        {"DELETE", "/kemajuan/Budi.json", "", 401},
        {"PUT", "/kemajuan/Budi.json", "null", 401},
        {"PUT", "/kemajuan/Budi.json", "{}", 401},
        {"DELETE", "/kemajuan.json", "", 401},
        {"PUT", "/kemajuan.json", "{}", 401},
        {"PATCH", "/kemajuan.json", R"({"Budi":null})", 401},
        {"PATCH", "/.json", R"({"kemajuan":null})", 401},
        {"PATCH", "/kemajuan.json", "{\"Budi/" + id + "\":null,\"M%2E Rizky%2F%25\":null}", 401},
        // Only with an id of the game's shape, only an answer's shape, only a name of a name's length.
        {"PUT", budi + "x.json", answer(), 401},
        {"POST", "/kemajuan/Budi.json", answer(), 401},
        {"PUT", budi + other + "1.json", answer(), 401},
        {"PUT", "/kemajuan/" + std::string(193, 'a') + "/" + other + ".json", answer(), 401},
        {"PUT", budi + other + ".json", answer("ya"), 401},
        {"PUT", budi + other + ".json", answer("0", "20000; DROP"), 401},
        {"PUT", budi + other + ".json", answer("0", "20000", "a;b"), 401},
        {"PUT", budi + other + ".json", answer("0", "20000", std::string(129, 'x')), 401},
        {"PUT", budi + other + ".json", R"({"benar":true})", 401},
        {"PUT", budi + other + ".json", "5", 401},
        {"PUT", budi + other + "/x.json", answer(), 401},
        // Nobody reads them without the secret: not an answer, not a child, not the class.
        {"GET", budi + id + ".json", "", 401},
        {"GET", "/kemajuan/Budi.json", "", 401},
        {"GET", "/kemajuan.json?shallow=true", "", 401},
        {"GET", "/kemajuan/Budi.json?orderBy=%22$key%22&limitToLast=1", "", 401},
        {"GET", "/kemajuan.json?shallow=true&auth=S", "", 200},
        {"GET", "/kemajuan/Budi.json?orderBy=%22$key%22&limitToLast=1&auth=S", "", 200},
    });
    EXPECT_EQ(send({"GET", "/kemajuan.json?shallow=true&auth=S", "", 200}).body,
              R"({"Budi":true,"M%2E Rizky%2F%25":true})");
    // Nothing more under the name: the batch refused with a changed answer left its new one out too.
    EXPECT_EQ(value("/kemajuan/Budi.json"),
              "{\"" + id + "\":" + answer() + ",\"" + other + "\":" + answer("1", "", "") + "}");
}

TEST_F(rules_test, an_answer_is_removed_by_whoever_names_its_id_and_a_child_as_a_whole_only_by_the_secret) {
    start();
    const std::string ids[] = {"1766620800000-0123456789abcdef", "1766620801000-fedcba9876543210",
                               "1766620802000-00000000000000aa", "1766620803000-00000000000000bb"};
    const std::string budi = "/kemajuan/Budi/";
    run({
        {"PATCH", "/kemajuan/Budi.json",
         "{\"" + ids[0] + "\":" + answer() + ",\"" + ids[1] + "\":" + answer() + ",\"" + ids[2] +
             "\":" + answer() + ",\"" + ids[3] + "\":" + answer() + "}",
         200},
        {"PUT", "/kemajuan/Ani/" + ids[0] + ".json", answer(), 200},
        // One answer by a delete or a null; several in one PATCH, each judged at its id, also an id that
        // holds nothing (a removal sent again after a lost reply).
        {"DELETE", budi + ids[0] + ".json", "", 200},
        {"PUT", budi + ids[1] + ".json", "null", 200},
        {"PATCH", "/kemajuan/Budi.json", "{\"" + ids[2] + "\":null,\"" + ids[0] + "\":null}", 200},
        // A removal beside a new answer; not beside a changed one, and not of a key of another shape.
        {"PATCH", "/kemajuan/Budi.json", "{\"" + ids[3] + "\":null,\"" + ids[2] + "\":" + answer("1") + "}",
         200},
        {"PATCH", "/kemajuan/Ani.json", "{\"" + ids[1] + "\":null,\"" + ids[0] + "\":" + answer("1") + "}",
         401},
        {"DELETE", "/kemajuan/Ani/x.json", "", 401},
        {"PATCH", "/kemajuan/Ani.json", "{\"" + ids[1] + "\":null,\"x\":null}", 401},
        {"DELETE", "/kemajuan/Ani/" + ids[0].substr(0, 29) + ".json", "", 401},
        // The whole child: not anonymously, with the secret.
        {"DELETE", "/kemajuan/Ani.json", "", 401},
        {"PATCH", "/kemajuan.json", R"({"Ani":null})", 401},
    });
    EXPECT_EQ(value("/kemajuan/Budi.json"), "{\"" + ids[2] + "\":" + answer("1") + "}");
    EXPECT_EQ(value("/kemajuan/Ani.json"), "{\"" + ids[0] + "\":" + answer() + "}");
    run({{"DELETE", "/kemajuan/Ani.json?auth=S", "", 200}});
    EXPECT_EQ(value("/kemajuan.json"), "{\"Budi\":{\"" + ids[2] + "\":" + answer("1") + "}}");
}

// Rules from Firebase's rules documentation, each with requests it must allow and refuse.
struct documented_case {
    std::string name;
    std::string rules;
    std::vector<step> steps;
};

TEST_F(rules_test, rules_of_firebases_documentation_allow_and_refuse_as_documented) {
    const std::vector<documented_case> cases = {
        {"a read granted above cannot be taken back below",
         R"j({"rules": {"foo": {".read": true, "bar": {".read": false}}}})j",
         {{"GET", "/foo/bar.json", "", 200}, {"GET", "/foo.json", "", 200}, {"GET", "/.json", "", 401}}},
        {"rules are not filters",
         R"j({"rules": {"records": {"rec1": {".read": true}, "rec2": {".read": false}}}})j",
         {{"GET", "/records/rec1.json", "", 200},
          {"GET", "/records.json", "", 401},
          {"GET", "/records/rec2.json", "", 401}}},
        {"a $variable holds the key",
         R"j({"rules": {"rooms": {"$room_id": {"topic": {".read": true,
             ".write": "$room_id.contains('public')"}}}}})j",
         {{"PUT", "/rooms/publicChat/topic.json", R"("umum")", 200},
          {"PUT", "/rooms/secret/topic.json", R"("rahasia")", 401},
          {"PUT", "/rooms/publicChat.json", R"({"topic":"x"})", 401}}},
        {".validate is not needed to delete and is not cascaded",
         R"j({"rules": {".write": true,
             "foo": {".validate": "newData.isString() && newData.val().length < 100"}}})j",
         {{"PUT", "/foo.json", R"("pendek")", 200},
          {"PUT", "/foo.json", "5", 401},
          {"PUT", "/foo.json", "\"" + std::string(100, 'x') + "\"", 401},
          {"DELETE", "/foo.json", "", 200},
          {"PUT", "/lain.json", "5", 200}}},
        {"create and delete, but no update (data and newData)",
         R"j({"rules": {"users": {"$uid": {".write": "!data.exists() || !newData.exists()"}}}})j",
         {{"PUT", "/users/a.json", "1", 200},
          {"PUT", "/users/a.json", "2", 401},
          {"DELETE", "/users/a.json", "", 200},
          {"PUT", "/users/a.json", "3", 200}}},
        {"messages need a content string and a timestamp number",
         R"j({"rules": {"messages": {".read": true, "$message": {".write": true,
             ".validate": "newData.hasChildren(['content', 'timestamp']) && newData.child('content').isString() && newData.child('timestamp').isNumber() && newData.child('timestamp').val() <= now"}}}})j",
         {{"PUT", "/messages/m1.json", R"({"content":"Halo","timestamp":1405704370369})", 200},
          {"PUT", "/messages/m2.json", R"({"content":"Halo","timestamp":{".sv":"timestamp"}})", 200},
          {"PUT", "/messages/m3.json", R"({"content":"Halo","timestamp":99999999999999})", 401},
          {"PUT", "/messages/m4.json", R"({"content":5,"timestamp":1})", 401},
          {"PATCH", "/messages/m1.json", R"({"content":"Diubah"})", 200},
          {"PUT", "/messages/m5/content.json", R"("sendiri")", 401}}},
        {"a widget of known children only",
         R"j({"rules": {".write": true, "widget": {".validate": "newData.hasChildren(['color', 'size'])",
             "size": {".validate": "newData.isNumber() && newData.val() >= 0 && newData.val() <= 99"},
             "color": {".validate": "newData.isString() && newData.val().matches(/^(red|green|blue)$/i)"},
             "$other": {".validate": false}}}})j",
         {{"PUT", "/widget.json", R"({"color":"Red","size":5})", 200},
          {"PUT", "/widget.json", R"({"color":"ungu","size":5})", 401},
          {"PUT", "/widget.json", R"({"color":"red","size":100})", 401},
          {"PUT", "/widget.json", R"({"color":"red"})", 401},
          {"PUT", "/widget.json", R"({"color":"red","size":5,"berat":2})", 401},
          {"PUT", "/widget/size.json", "7", 200}}},
        {"a date matched by a regular expression",
         R"j({"rules": {".write": true, "tanggal": {".validate": "newData.isString() && newData.val().matches(/^(19|20)[0-9][0-9][-\\/. ](0[1-9]|1[012])[-\\/. ](0[1-9]|[12][0-9]|3[01])$/)"}}})j",
         {{"PUT", "/tanggal.json", R"("2014-12-31")", 200},
          {"PUT", "/tanggal.json", R"("31-12-2014")", 401}}},
        {"auth is null for a request without the secret",
         R"j({"rules": {"kelas": {".read": "auth == null", ".write": "auth != null && auth.uid != null"}}})j",
         {{"GET", "/kelas.json", "", 200},
          {"PUT", "/kelas.json", "1", 401},
          {"PUT", "/kelas.json?auth=S", "1", 200}}},
        {"root looks at data elsewhere",
         R"j({"rules": {"buka": {".read": true}, "catatan": {"$n": {
             ".write": "root.child('buka').val() === true && newData.val() === 'catatan ' + $n"}}}})j",
         {{"PUT", "/catatan/a.json", R"("catatan a")", 401},
          {"PUT", "/buka.json?auth=S", "true", 200},
          {"PUT", "/catatan/a.json", R"("catatan a")", 200},
          {"PUT", "/catatan/b.json", R"("catatan a")", 401}}},
    };
    for (const documented_case& c : cases) {
        std::filesystem::remove(folder_.path() / "skor.db");
        start(c.rules);
        run(c.steps, c.name);
    }
}

TEST_F(rules_test, rules_that_do_not_parse_refuse_the_start_naming_line_and_column) {
    const std::vector<std::pair<std::string, std::string>> broken = {
        {"{\"rules\": {\n  \".read\": \"auth !== \"\n}}", "line 2, column 22: the expression ends"},
        {"{\"rules\": {\n  \"a\": {\".write\": \"data.hapus()\"}}}",
         "line 2, column 25: unknown method \"hapus\""},
        {"{\"rules\": {\"a\": {\".reed\": true}}}", "line 1, column 18: unknown rule \".reed\""},
        {"{\"rules\": {\"a\": {\".read\": \"$x == 'a'\"}}}", "line 1, column 28: unknown name \"$x\""},
        {"{\"rules\": {\"a\": {\".read\": \"newData.exists()\"}}}",
         "line 1, column 28: newData is not defined"},
        {"{\"rules\": {\"a\": {\".read\": \"data.val() = 1\"}}}", "line 1, column 39: unexpected \"=\""},
        {"{\"rules\": {\"$a\": {}, \"$b\": {}}}", "line 1, column 22: a second wildcard"},
        {"{\"rules\": {\".write\": \"data.val().matches(/(/)\"}}",
         "line 1, column 44: a broken regular expression: missing closing parenthesis"},
        {"{\"rules\": {\".write\": 5}}", "line 1, column 22: a rule must be true, false"},
        {"// komentar\n{\"rules\": {\n  /* tidak ditutup", "line 3, column 3: a comment"},
        {"{\"rules\": {\"a\": {\".indexOn\": 5}}}", "line 1, column 30: .indexOn must be"},
        {"{\"aturan\": {}}", "line 1, column 2: unknown key \"aturan\""},
    };
    for (const auto& [text, message] : broken) {
        std::ofstream(folder_.path() / "rusak.json") << text;
        server_process refused({"--db", (folder_.path() / "lain.db").string(), "--rules",
                                (folder_.path() / "rusak.json").string()},
                               folder_.path() / "refused.txt");
        EXPECT_EQ(refused.wait_exit(std::chrono::seconds(10)), 1) << text;
        EXPECT_NE(refused.errors().find("cannot use the rules: " + message), std::string::npos)
            << text << "\n"
            << refused.errors();
    }
}

TEST_F(rules_test, the_secret_file_is_made_owner_only_shown_once_and_never_logged) {
    server_process first(
        {"--db", (folder_.path() / "skor.db").string(), "--secret-file", secret_file_.string()},
        folder_.path() / "first.txt");
    ASSERT_GT(first.port(), 0);
    struct stat about {};
    ASSERT_EQ(stat(secret_file_.c_str(), &about), 0);
    EXPECT_EQ(about.st_mode & 0777, 0600u);
    const std::string secret = read_file(secret_file_).substr(0, 40);
    EXPECT_EQ(first.first_line(), "new database secret, kept in " + secret_file_.string() + ": " + secret);
    first.signal(SIGTERM);
    ASSERT_EQ(first.wait_exit(std::chrono::seconds(10)), 0);

    // Started again, the server keeps the secret and does not show it; nor does its access log.
    server_process again(
        {"--db", (folder_.path() / "skor.db").string(), "--secret-file", secret_file_.string()},
        folder_.path() / "again.txt");
    int port = again.port();
    ASSERT_GT(port, 0);
    EXPECT_EQ(http(port, "PUT", "/lain.json?print=silent&auth=" + secret, "1").status, 204);
    EXPECT_EQ(http(port, "GET", "/lain.json?au%74h=" + secret).status, 200);
    again.signal(SIGTERM);
    ASSERT_EQ(again.wait_exit(std::chrono::seconds(10)), 0);
    EXPECT_EQ(again.all_output(), "");
    EXPECT_NE(again.errors().find("GET /lain.json?au%74h=[hidden] 200"), std::string::npos) << again.errors();
    EXPECT_EQ(again.errors().find(secret), std::string::npos) << again.errors();
    EXPECT_EQ(read_file(secret_file_), secret + "\n");

    // A file others may read or write, or a secret too short to guess hard, refuses the start.
    for (const auto& [mode, text, message] :
         {std::tuple{0644, secret,
                     "has mode 0644: others than its owner may use it; make it owner-only with chmod 600"},
          std::tuple{0620, secret, "has mode 0620"},
          std::tuple{0600, std::string("pendek"), "holds no secret"}}) {
        std::ofstream(secret_file_) << text;
        chmod(secret_file_.c_str(), static_cast<mode_t>(mode));
        server_process refused(
            {"--db", (folder_.path() / "skor.db").string(), "--secret-file", secret_file_.string()},
            folder_.path() / "refused.txt");
        EXPECT_EQ(refused.wait_exit(std::chrono::seconds(10)), 1) << mode;
        EXPECT_NE(refused.errors().find(message), std::string::npos) << refused.errors();
    }
}

// The next event that is not a keep-alive, as "NAME DATA".
std::string next_change(event_stream_client& c) {
    stream_event_text e;
    return c.next_change(e) ? e.name + " " + e.data : "none";
}

TEST_F(rules_test, a_new_secret_read_on_sighup_revokes_the_streams_opened_with_the_old_one_only) {
    start();
    const std::string old_secret = secret_;
    event_stream_client table_with_secret(port_, "/skor_kuis.json?auth=" + old_secret);
    event_stream_client root_with_secret(port_, "/.json?auth=" + old_secret);
    event_stream_client anonymous(port_, "/skor_kuis.json");
    event_stream_client wrong_auth(port_, "/skor_kuis.json?auth=tebakan");
    for (event_stream_client* c : {&table_with_secret, &root_with_secret, &anonymous, &wrong_auth}) {
        EXPECT_EQ(next_change(*c).rfind("put ", 0), 0u);
    }

    // A file the start would refuse leaves the secret and every stream as they were, and says why.
    const std::string new_secret = "BaruSekaliRahasiaKelasTigaB2026xyz";
    int saved = 0;
    int refusals = 0;
    for (const auto& [mode, text, message] : {std::tuple{0644, new_secret, "has mode 0644"},
                                              std::tuple{0600, std::string("pendek"), "holds no secret"},
                                              std::tuple{0, std::string(), "cannot open the secret file"}}) {
        std::filesystem::remove(secret_file_);
        if (mode != 0) {
            std::ofstream(secret_file_) << text << "\n";
            chmod(secret_file_.c_str(), static_cast<mode_t>(mode));
        }
        server_->signal(SIGHUP);
        ASSERT_TRUE(logged("SIGHUP: the database secret stays as it was: ", ++refusals)) << server_->errors();
        EXPECT_TRUE(logged(message)) << server_->errors();
        ASSERT_EQ(http(port_, "PUT", "/lain.json?auth=" + old_secret, std::to_string(++saved)).status, 200);
        EXPECT_EQ(next_change(root_with_secret),
                  "put {\"path\":\"/lain\",\"data\":" + std::to_string(saved) + "}");
    }

    std::ofstream(secret_file_, std::ios::trunc) << new_secret << "\n";
    chmod(secret_file_.c_str(), 0600);
    server_->signal(SIGHUP);
    ASSERT_TRUE(logged("2 stream(s) opened with the old one were sent auth_revoked and closed"))
        << server_->errors();
    for (event_stream_client* c : {&table_with_secret, &root_with_secret}) {
        EXPECT_EQ(next_change(*c), "auth_revoked \"the database secret has changed\"");
        EXPECT_TRUE(c->closed_by_server());
    }
    // Anonymous streams go on; the old secret is anonymous now, the new one bypasses the rules.
    ASSERT_EQ(http(port_, "PUT", "/skor_kuis/Budi.json", record("Budi")).status, 200);
    for (event_stream_client* c : {&anonymous, &wrong_auth}) {
        EXPECT_EQ(next_change(*c), "put {\"path\":\"/Budi\",\"data\":" + record("Budi") + "}");
    }
    EXPECT_EQ(http(port_, "PUT", "/lain.json?auth=" + old_secret, "9").status, 401);
    EXPECT_EQ(http(port_, "PUT", "/lain.json?auth=" + new_secret, "9").status, 200);
    event_stream_client again(port_, "/.json?auth=" + old_secret);
    EXPECT_EQ(again.header().rfind("HTTP/1.1 401", 0), 0u) << again.header();

    server_->signal(SIGHUP);
    EXPECT_TRUE(logged("SIGHUP: the database secret in " + secret_file_.string() + " is unchanged"));
    EXPECT_EQ(server_->errors().find(new_secret), std::string::npos);
    EXPECT_EQ(server_->errors().find(old_secret), std::string::npos);
}

} // namespace
} // namespace kr
