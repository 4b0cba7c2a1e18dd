#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>

namespace kr {

class tree_store;
class access_rules;
class connection_opener;
class http_listener;
class http_routes;

// The score server: the part of the Firebase Realtime Database REST interface that the game uses, kept in
// one SQLite file. The game starts one on 127.0.0.1 when no score address is set; kenal-rupiah-skor runs
// one alone for a classroom.
//
//     score_server server({.db_path = folder + "/skor.db"});
//     if (!server.start()) { log_line("server", server.error()); }
//     std::string base = server.base_address();   // "http://127.0.0.1:PORT/"
//     ...
//     server.stop();   // also done by the destructor
//
// Requests: GET (and HEAD), PUT, POST, PATCH and DELETE of "/<path>.json" with Firebase's query
// parameters, conditional writes (X-Firebase-ETag, if-match), method override, CORS and REST streams
// (Accept: text/event-stream, stream_hub.h); docs/score-server.md
// lists every rule and the Firebase page it comes from (see rest_path.h for the path rules and
// tree_store.h for the storage). Errors answer a status and {"error":"..."} and change nothing; a request
// the security rules refuse gets Firebase's 401 {"error":"Permission denied"} (access_rules.h).
//
// Requests are worked on by a fixed number of threads (settings::threads); a connection that is idle or
// still sending its request holds none. A request must arrive whole within read_timeout; headers and
// bodies over their limits are refused (see http_listener.h), and every refusal closes its connection.
// stop() waits for the requests being worked on and drops every other connection at once.
class score_server {
  public:
    enum class access_log { on, off };

    struct settings {
        std::string db_path;
        std::string address = "127.0.0.1";
        // 0 picks a free port.
        int port = 0;
        std::size_t max_body_bytes = std::size_t{16} << 20;
        // Requests worked on at once (reading the database, waiting for a write to be committed).
        int threads = 64;
        // The time a request may take to arrive, header and body, from its first byte.
        std::chrono::milliseconds read_timeout{5000};
        std::chrono::seconds keep_alive{2};
        // A REST stream (Accept: text/event-stream) is sent a keep-alive event this often, and its client
        // is dropped once this much is waiting that it has not read.
        std::chrono::milliseconds stream_keep_alive{30000};
        std::size_t stream_buffer_bytes = std::size_t{1} << 20;
        int busy_timeout_ms = 5000;
        // One line per request on standard error: time, method, path, status, duration. Off by default,
        // as the game keeps its diagnostic log for its own lines; kenal-rupiah-skor turns it on.
        access_log log = access_log::off;
        // A rules file's text in Firebase's format: its ".read", ".write" and ".validate" rules say who
        // may read and write what (security_rules.h), its ".indexOn" lists which children queries may
        // order by. Empty: the packaged rules (server/rules.json, built in): anyone may read the game's
        // tables and write one well-formed record in them, nothing else; userScore indexed in each.
        std::string rules = {};
        // The database secret: a request with auth=<it> bypasses the rules. Empty: none does.
        std::string database_secret = {};
        // A file that is no score database makes start() fail, unless it is to be moved aside as
        // "<db_path>.broken-<UTC time>" (with its -wal and -shm files, never deleted, logged) for a fresh
        // table: the game's own file is, a classroom's is not moved without a word.
        bool move_broken_db_aside = false;
        // A folder of the web game's files, served at / beside the API (web_files.h); empty: none.
        std::string web_dir = {};
        // What serves each connection instead of plain HTTP: HTTPS with tls_connections (kenal-rupiah-skor
        // links it, the game does not); nullptr: plain HTTP.
        std::shared_ptr<connection_opener> connections = {};
    };

    explicit score_server(settings config);
    ~score_server();
    score_server(const score_server&) = delete;
    score_server& operator=(const score_server&) = delete;

    // Opens the database, binds the address and starts serving; false with error() when one of them fails.
    // Also sets SIGPIPE to be ignored in the process, so that a client leaving in the middle of an answer
    // cannot end it.
    bool start();
    void stop();
    // From now on secret (empty: none) bypasses the rules instead of settings::database_secret; each
    // stream opened with the old one is sent auth_revoked and closed, the others go on. Any thread may
    // call it while the server runs. Answers how many streams were closed.
    std::size_t change_database_secret(std::string secret);

    const std::string& error() const { return error_; }
    int port() const { return port_; }
    // "http://ADDRESS:PORT/" ("https://" when the connections are HTTPS), the base address the game puts
    // table names after.
    std::string base_address() const;

  private:
    settings config_;
    std::string error_;
    int port_ = 0;
    std::unique_ptr<tree_store> store_;
    std::unique_ptr<access_rules> access_;
    std::unique_ptr<http_routes> routes_;
    std::unique_ptr<http_listener> http_;
};

} // namespace kr
