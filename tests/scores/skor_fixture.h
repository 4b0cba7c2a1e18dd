#pragma once

#include "platform/driver/settle_network.h"
#include "platform/net/http_client.h"
#include "scores/register.h"
#include "server/score_server.h"

#include "tests/server/raw_http.h"
#include "tests/shell/komponen_fixture.h"

#include <memory>
#include <string>

namespace kr::testing {

// The shell fixture with the score components, a real HTTP client and a real score server on 127.0.0.1
// whose database lives in the fixture's folder. The server has its packaged rules, which the game's own
// requests pass; the fixture itself reads and writes as the teacher does, with the database secret.
class skor_fixture : public komponen_fixture {
  protected:
    skor_fixture() {
        register_scores(types);
        score_server::settings config;
        config.db_path = (folder.path() / "skor.db").string();
        config.database_secret = rahasia;
        server = std::make_unique<score_server>(config);
        if (!server->start()) {
            throw std::runtime_error("score server: " + server->error());
        }
        rt.services().http = &http;
        rt.add_poller([this] { http.poll(); });
        rt.services().score_url = server->base_address();
    }

    // Waits until no request is in flight, a frame for each answer and one more, in which a routine that
    // waited for an answer goes on.
    void tunggu_jaringan() {
        EXPECT_TRUE(settle_network(rt, [this] { step(); })) << "a request did not finish";
    }

    // What the server holds under a path ("skor_kuis/Budi"), as it answers a GET.
    std::string di_server(const std::string& jalur) const { return http_get(jalur).body; }
    raw_answer http_get(const std::string& jalur) const {
        return testing::http(server->port(), "GET", "/" + jalur + ".json?auth=" + rahasia);
    }
    void taruh(const std::string& jalur, const std::string& isi) const {
        ASSERT_EQ(testing::http(server->port(), "PUT", "/" + jalur + ".json?auth=" + rahasia, isi).status,
                  200)
            << jalur;
    }
    void hapus(const std::string& jalur) const {
        ASSERT_EQ(testing::http(server->port(), "DELETE", "/" + jalur + ".json?auth=" + rahasia).status, 200)
            << jalur;
    }

    static constexpr const char* rahasia = "rahasia-guru-untuk-uji-saja";

    std::unique_ptr<score_server> server;
    // After the server in the declaration, so it goes first and leaves the server no connection to wait for.
    http_client http;
};

} // namespace kr::testing
