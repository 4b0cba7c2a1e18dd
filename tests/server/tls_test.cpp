// kenal-rupiah-skor serving HTTPS with a certificate made by the openssl command for each test, and the
// game's own HTTP client trusting it only when told to.
#include "platform/net/http_client.h"
#include "tests/server/open_rules.h"
#include "tests/server/raw_http.h"
#include "tests/server/server_process.h"
#include "tests/server/tls_client.h"
#include "tests/support/eventually.h"
#include "tests/support/proses.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kr {
namespace {

using testing::raw_answer;
using testing::server_process;
using testing::tls_client;

namespace fs = std::filesystem;

// Runs the openssl command; its standard error when it fails.
std::string openssl(std::vector<std::string> args) {
    args.insert(args.begin(), "/usr/bin/openssl");
    testing::proses run(args, {}, testing::proses::galat::dipipa);
    std::string out;
    std::string err;
    return run.tunggu_selesai(&out, &err) == 0 ? "" : "openssl failed: " + err;
}

// A self-signed certificate for localhost and 127.0.0.1 and its key, as a teacher makes one.
struct certificate {
    std::string pem;
    std::string key;
};

certificate make_certificate(const fs::path& folder, const std::string& name) {
    certificate made{(folder / (name + ".pem")).string(), (folder / (name + ".key")).string()};
    std::string error =
        openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                 "-days", "2", "-subj", "/CN=" + name, "-addext", "subjectAltName=DNS:localhost,IP:127.0.0.1",
                 "-keyout", made.key, "-out", made.pem});
    EXPECT_EQ(error, "");
    fs::permissions(made.key, fs::perms::owner_read | fs::perms::owner_write);
    return made;
}

struct client_outcome {
    int status = 0;
    std::string body;
    std::string error;
};

// Calls poll() as a frame loop would until the request has ended.
client_outcome request(http_client& client, const std::string& method, const std::string& url,
                       const std::string& body = "") {
    client_outcome got;
    bool ended = false;
    auto on_done = [&](int status, std::string text) {
        got.status = status;
        got.body = std::move(text);
        ended = true;
    };
    auto on_fail = [&](std::string why) {
        got.error = std::move(why);
        ended = true;
    };
    if (method == "PUT") {
        client.put(url, body, on_done, on_fail);
    } else {
        client.get(url, on_done, on_fail);
    }
    testing::eventually(
        [&] {
            client.poll();
            return ended;
        },
        std::chrono::seconds(10));
    EXPECT_TRUE(ended) << method << " " << url;
    return got;
}

// The game's client as it starts with KENAL_RUPIAH_CA_FILE set to ca_file ("": not set).
client_outcome request_trusting(const std::string& ca_file, const std::string& method, const std::string& url,
                                const std::string& body = "") {
    if (ca_file.empty()) {
        unsetenv("KENAL_RUPIAH_CA_FILE");
    } else {
        setenv("KENAL_RUPIAH_CA_FILE", ca_file.c_str(), 1);
    }
    http_client client;
    client_outcome got = request(client, method, url, body);
    unsetenv("KENAL_RUPIAH_CA_FILE");
    return got;
}

std::string get_request(const std::string& target, const std::string& more = "") {
    return "GET " + target + " HTTP/1.1\r\nHost: localhost\r\n" + more + "\r\n";
}

class tls_test : public ::testing::Test {
  protected:
    void SetUp() override {
        tls = make_certificate(folder.path(), "kelas");
        fs::create_directory(folder.path() / "web");
        std::ofstream(folder.path() / "web" / "index.html") << "<p>Kenal Rupiah</p>";
    }

    std::vector<std::string> arguments(const certificate& with) const {
        return {"--db",       (folder.path() / "skor.db").string(),
                "--rules",    testing::open_rules_file,
                "--web",      (folder.path() / "web").string(),
                "--tls-cert", with.pem,
                "--tls-key",  with.key};
    }

    std::string url(int port, const std::string& path) const {
        return "https://localhost:" + std::to_string(port) + path;
    }

    testing::temp_folder folder;
    certificate tls;
};

TEST_F(tls_test, serves_reads_writes_and_web_files_to_clients_that_trust_its_certificate) {
    server_process server(arguments(tls), folder.path() / "err.txt");
    int port = server.port();
    ASSERT_GT(port, 0);

    const std::string record = R"({"userName":"Budi","userScore":7})";
    client_outcome put = request_trusting(tls.pem, "PUT", url(port, "/skor_kuis/Budi.json"), record);
    EXPECT_EQ(put.status, 200) << put.error;
    client_outcome got = request_trusting(tls.pem, "GET", url(port, "/skor_kuis/Budi.json"));
    EXPECT_EQ(got.status, 200) << got.error;
    EXPECT_EQ(got.body.c_str(), record);

    // Pipelined on one connection, answered in order, the last closing it.
    std::vector<raw_answer> answers =
        testing::tls_pipelined(port, tls.pem,
                               get_request("/") + get_request("/skor_kuis/Budi.json") +
                                   get_request("/index.html", "Connection: close\r\n"));
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].body, "<p>Kenal Rupiah</p>");
    EXPECT_EQ(answers[1].body, record);
    EXPECT_EQ(answers[2].body, "<p>Kenal Rupiah</p>");
    for (const raw_answer& a : answers) {
        EXPECT_EQ(a.status, 200) << a.headers;
    }
}

TEST_F(tls_test, the_games_client_trusts_only_the_certificate_it_is_told_of) {
    server_process server(arguments(tls), folder.path() / "err.txt");
    int port = server.port();
    ASSERT_GT(port, 0);
    certificate stranger = make_certificate(folder.path(), "orang_lain");
    struct trust {
        std::string ca_file;
        bool served;
    };
    for (const trust& t : {trust{"", false}, trust{stranger.pem, false}, trust{tls.pem, true}}) {
        client_outcome got = request_trusting(t.ca_file, "GET", url(port, "/skor_kuis.json"));
        EXPECT_EQ(got.status, t.served ? 200 : 0) << t.ca_file << ": " << got.error;
        if (!t.served) {
            EXPECT_NE(got.error.find("certificate"), std::string::npos) << got.error;
        }
    }
    // Its name is checked too: the certificate is for localhost and 127.0.0.1, not 127.0.0.2.
    tls_client other_name(port, tls.pem, "127.0.0.2");
    EXPECT_NE(other_name.error(), "");
}

TEST_F(tls_test, a_stream_over_https_tells_each_change) {
    server_process server(arguments(tls), folder.path() / "err.txt");
    int port = server.port();
    ASSERT_GT(port, 0);
    tls_client listener(port, tls.pem);
    ASSERT_EQ(listener.error(), "");
    ASSERT_TRUE(listener.send(get_request("/skor_kuis.json", "Accept: text/event-stream\r\n")));
    std::string first = listener.receive([](const std::string& text) {
        return text.find("data: {\"path\":\"/\",\"data\":null}") != std::string::npos;
    });
    EXPECT_NE(first.find("text/event-stream"), std::string::npos) << first;

    client_outcome put = request_trusting(tls.pem, "PUT", url(port, "/skor_kuis/Sari.json"),
                                          R"({"userName":"Sari","userScore":9})");
    EXPECT_EQ(put.status, 200) << put.error;
    std::string change = listener.receive(
        [](const std::string& text) { return text.find("\"userScore\":9") != std::string::npos; });
    EXPECT_NE(change.find("event: put\ndata: {\"path\":\"/Sari\""), std::string::npos) << change;
}

TEST_F(tls_test, a_plain_http_client_an_old_tls_client_or_a_stalled_handshake_costs_only_its_connection) {
    server_process server(arguments(tls), folder.path() / "err.txt");
    int port = server.port();
    ASSERT_GT(port, 0);
    // The first bytes of a TLS record, and then nothing.
    int stalled = testing::connect_local(port);
    ASSERT_GE(stalled, 0);
    ASSERT_EQ(::send(stalled, "\x16\x03\x01", 3, MSG_NOSIGNAL), 3);

    EXPECT_EQ(testing::http(port, "GET", "/skor_kuis.json").status, 0);
    // TLS 1.1 and older are refused by the server itself, with TLS's protocol_version alert.
    tls_client old(port, tls.pem, "localhost", TLS1_1_VERSION);
    EXPECT_NE(old.error().find("alert protocol version"), std::string::npos) << old.error();

    std::vector<raw_answer> served =
        testing::tls_pipelined(port, tls.pem, get_request("/skor_kuis.json", "Connection: close\r\n"));
    ASSERT_EQ(served.size(), 1u);
    EXPECT_EQ(served[0].status, 200);

    // The stalled handshake is given up in the end: the server closes that connection.
    pollfd p{stalled, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 30000), 1);
    char byte = 0;
    EXPECT_LE(::recv(stalled, &byte, 1, 0), 0);
    ::close(stalled);
}

TEST_F(tls_test, a_certificate_or_key_it_cannot_use_stops_the_start_with_one_line) {
    certificate other = make_certificate(folder.path(), "lain");
    const std::string garbage = (folder.path() / "rusak.pem").string();
    std::ofstream(garbage) << "bukan sertifikat\n";
    const std::string readable_key = (folder.path() / "terbuka.key").string();
    fs::copy_file(tls.key, readable_key);
    fs::permissions(readable_key, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const std::string locked_key = (folder.path() / "berkata_sandi.key").string();
    ASSERT_EQ(openssl({"pkey", "-in", tls.key, "-aes128", "-passout", "pass:rahasia", "-out", locked_key}),
              "");
    fs::permissions(locked_key, fs::perms::owner_read | fs::perms::owner_write);
    const std::string db = (folder.path() / "skor.db").string();

    struct bad_start {
        std::vector<std::string> tls_args;
        int status;
        std::string says;
    };
    const std::vector<bad_start> cases = {
        {{"--tls-cert", tls.pem}, 2, "--tls-cert and --tls-key go together"},
        {{"--tls-key", tls.key}, 2, "--tls-cert and --tls-key go together"},
        {{"--tls-cert", (folder.path() / "tidak_ada.pem").string(), "--tls-key", tls.key},
         1,
         "cannot read the TLS certificate file"},
        {{"--tls-cert", tls.pem, "--tls-key", (folder.path() / "tidak_ada.key").string()},
         1,
         "cannot open the TLS key file"},
        {{"--tls-cert", garbage, "--tls-key", tls.key}, 1, "holds no certificate in PEM form"},
        {{"--tls-cert", tls.pem, "--tls-key", readable_key},
         1,
         "has mode 0640: others than its owner may use it; make it owner-only with chmod 600"},
        {{"--tls-cert", tls.pem, "--tls-key", other.key}, 1, "is not the key of the certificate in"},
        {{"--tls-cert", tls.pem, "--tls-key", locked_key}, 1, "is protected by a passphrase"},
    };
    for (const bad_start& c : cases) {
        std::vector<std::string> args = {"--db", db};
        args.insert(args.end(), c.tls_args.begin(), c.tls_args.end());
        server_process run(args, folder.path() / "bad.txt");
        EXPECT_EQ(run.wait_exit(std::chrono::seconds(10)), c.status) << c.says;
        std::string said = run.errors();
        EXPECT_NE(said.find("kenal-rupiah-skor: "), std::string::npos) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_EQ(run.all_output().find("listening"), std::string::npos) << c.says;
    }
}

TEST_F(tls_test, sighup_gives_new_connections_a_renewed_certificate_and_keeps_it_when_the_new_one_is_bad) {
    server_process server(arguments(tls), folder.path() / "err.txt");
    int port = server.port();
    ASSERT_GT(port, 0);
    auto wait_for_log = [&](const std::string& line) {
        return testing::eventually([&] { return server.errors().find(line) != std::string::npos; });
    };
    {
        tls_client before(port, tls.pem);
        ASSERT_EQ(before.error(), "");
        EXPECT_EQ(before.peer_subject(), "/CN=kelas");
    }

    certificate renewed = make_certificate(folder.path(), "kelas_baru");
    fs::copy_file(renewed.pem, tls.pem, fs::copy_options::overwrite_existing);
    fs::copy_file(renewed.key, tls.key, fs::copy_options::overwrite_existing);
    server.signal(SIGHUP);
    ASSERT_TRUE(wait_for_log("SIGHUP: the TLS certificate and key were read again")) << server.errors();
    {
        tls_client after(port, renewed.pem);
        ASSERT_EQ(after.error(), "");
        EXPECT_EQ(after.peer_subject(), "/CN=kelas_baru");
    }

    fs::permissions(tls.key, fs::perms::others_read, fs::perm_options::add);
    server.signal(SIGHUP);
    ASSERT_TRUE(wait_for_log("SIGHUP: the TLS certificate and key stay as they were: the TLS key file"))
        << server.errors();
    tls_client still(port, renewed.pem);
    ASSERT_EQ(still.error(), "");
    EXPECT_EQ(still.peer_subject(), "/CN=kelas_baru");
}

} // namespace
} // namespace kr
