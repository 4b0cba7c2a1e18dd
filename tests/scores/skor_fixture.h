#pragma once

#include "platform/net/http_client.h"
#include "scores/register.h"
#include "server/score_server.h"

#include "tests/server/raw_http.h"
#include "tests/shell/komponen_fixture.h"

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace kr::testing {

// The shell fixture with the score components, a real HTTP client and a real score server on 127.0.0.1
// whose database lives in the fixture's folder.
class skor_fixture : public komponen_fixture {
  protected:
    skor_fixture() {
        register_scores(types);
        score_server::settings config;
        config.db_path = (folder.path() / "skor.db").string();
        server = std::make_unique<score_server>(config);
        if (!server->start()) {
            throw std::runtime_error("score server: " + server->error());
        }
        rt.services().http = &http;
        rt.add_poller([this] { http.poll(); });
        rt.services().score_url = server->base_address();
    }

    // Steps frames a millisecond apart in real time until no request has been in flight for three frames
    // in a row (at most five seconds): a routine that waited for an answer has gone on by then, and one
    // that asks again (the high-score panel's second query, a retried write) has been waited for too.
    void tunggu_jaringan() {
        const auto batas = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        for (int diam = 0; diam < 3 && std::chrono::steady_clock::now() < batas;) {
            step();
            diam = http.pending() > 0 ? 0 : diam + 1;
            if (diam == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        EXPECT_EQ(http.pending(), 0u) << "a request did not finish";
    }
    // Frames until `selesai` holds or five seconds of real time have passed.
    template <class F> bool langkah_sampai(F selesai) {
        const auto batas = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!selesai() && std::chrono::steady_clock::now() < batas) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return selesai();
    }

    // What the server holds under a path ("skor_kuis/Budi"), as it answers a GET.
    std::string di_server(const std::string& jalur) const { return http_get(jalur).body; }
    raw_answer http_get(const std::string& jalur) const {
        return testing::http(server->port(), "GET", "/" + jalur + ".json");
    }
    void taruh(const std::string& jalur, const std::string& isi) const {
        ASSERT_EQ(testing::http(server->port(), "PUT", "/" + jalur + ".json", isi).status, 200) << jalur;
    }

    std::unique_ptr<score_server> server;
    // After the server in the declaration, so it goes first and leaves the server no connection to wait for.
    http_client http;
};

} // namespace kr::testing
