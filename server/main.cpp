// kenal-rupiah-skor: the score server on its own, for a classroom or for tests.
#include "server/database_secret.h"
#include "server/score_server.h"
#include "server/tls_connections.h"

#include <pthread.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

constexpr const char* usage = R"(Usage: kenal-rupiah-skor --db FILE [options]

Serves the Kenal Rupiah high-score tables over HTTP or HTTPS, in the form of the
Firebase Realtime Database REST interface (GET, PUT, POST, PATCH and DELETE of
/<path>.json, with its query parameters, conditional writes and REST streaming).

  --db FILE            the SQLite database file (created when missing)
  --listen ADDR:PORT   where to listen (default 127.0.0.1:0; port 0 picks a free
                       port). The first line on standard output tells the address.
  --max-body BYTES     the largest PUT body accepted (default 16777216)
  --threads N          requests worked on at once (default 64); a connection
                       that is idle or still sending its request holds none
  --busy-timeout MS    how long to wait for a database that another program
                       holds locked (default 5000)
  --rules FILE         a rules file in Firebase's format: its ".read", ".write"
                       and ".validate" rules say who may read and write what,
                       its ".indexOn" lists which children queries may order
                       by. Comments (// and /* */) are allowed. The default,
                       the packaged rules: anyone may read the game tables and
                       save one record {"userName", "userScore"} under its
                       name; nothing else may be written or deleted.
  --secret-file FILE   the database secret: a request with auth=SECRET bypasses
                       the rules. A missing FILE is made (mode 0600) with a new
                       secret, which is printed once on standard output; a
                       FILE that others than its owner may read or write is
                       refused.
  --web DIR            also serve the web game's files in DIR at / (its page at
                       http://ADDR:PORT/, or https://), whose scores then come here
  --tls-cert FILE      serve HTTPS (TLS 1.2 or later) instead of plain HTTP with
  --tls-key FILE       this certificate (PEM: the server's own first, then any
                       chain) and its private key (PEM, no passphrase). Both or
                       neither; a key FILE that others than its owner may read
                       or write is refused, as the secret file is.
  --quiet              no access log on standard error
  --help               this text

A GET with "Accept: text/event-stream" is a REST stream: the value first, then
every change as put and patch events, a keep-alive every 30 s; a client that
leaves 1 MiB unread is dropped. GET /papan is the class's live scoreboard.
A request the rules refuse is answered 401 {"error":"Permission denied"} and
changes nothing. The access log never shows the value of auth.

A request must arrive whole within 5 s. Headers over 16 KiB or 100 lines are
refused (431), bodies over --max-body however sent (413), a PUT without a
Content-Length or chunked body (411); every refusal closes its connection.

SIGHUP reads --secret-file again: a new secret there is used from then on, and
every stream opened with the old one is sent auth_revoked and closed (anonymous
streams go on). A file that would be refused at the start (readable by others,
too short, missing) keeps the old secret and says why on standard error.
SIGHUP also reads --tls-cert and --tls-key again, for the connections from then
on; a pair that would be refused at the start keeps the old one, and says why.

SIGINT or SIGTERM stops the server after the requests being worked on; other
connections are dropped.
)";

bool parse_number(std::string_view text, long long min, long long max, long long& out) {
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    std::string copy(text);
    long long value = std::strtoll(copy.c_str(), &end, 10);
    if (*end != '\0' || value < min || value > max) {
        return false;
    }
    out = value;
    return true;
}

bool parse_listen(std::string_view text, kr::score_server::settings& config) {
    std::size_t colon = text.rfind(':');
    if (colon == std::string_view::npos) {
        return false;
    }
    std::string_view host = text.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    long long port = 0;
    if (host.empty() || !parse_number(text.substr(colon + 1), 0, 65535, port)) {
        return false;
    }
    config.address = std::string(host);
    config.port = static_cast<int>(port);
    return true;
}

int fail(const std::string& message) {
    std::fprintf(stderr, "kenal-rupiah-skor: %s\n", message.c_str());
    return 2;
}

// On SIGHUP: the secret file is read again; a secret that differs replaces the one in use, and each
// stream opened with the old one is ended with auth_revoked. A file that would be refused at the start
// leaves the secret as it was. The log says which, never the secret.
void read_secret_again(const std::string& file, std::string& in_use, kr::score_server& server) {
    if (file.empty()) {
        std::fputs("kenal-rupiah-skor: SIGHUP: there is no --secret-file to read again\n", stderr);
        return;
    }
    std::string read = in_use;
    std::string error = kr::reload_database_secret(file, read);
    if (!error.empty()) {
        std::fprintf(stderr, "kenal-rupiah-skor: SIGHUP: the database secret stays as it was: %s\n",
                     error.c_str());
    } else if (read == in_use) {
        std::fprintf(stderr, "kenal-rupiah-skor: SIGHUP: the database secret in %s is unchanged\n",
                     file.c_str());
    } else {
        in_use = read;
        std::size_t ended = server.change_database_secret(std::move(read));
        std::fprintf(stderr,
                     "kenal-rupiah-skor: SIGHUP: the database secret changed to the one now in %s; %zu "
                     "stream(s) opened with the old one were sent auth_revoked and closed\n",
                     file.c_str(), ended);
    }
    std::fflush(stderr);
}

void read_tls_again(kr::tls_connections& tls) {
    std::string error = tls.read_again();
    if (error.empty()) {
        std::fputs("kenal-rupiah-skor: SIGHUP: the TLS certificate and key were read again; new connections "
                   "use them\n",
                   stderr);
    } else {
        std::fprintf(stderr, "kenal-rupiah-skor: SIGHUP: the TLS certificate and key stay as they were: %s\n",
                     error.c_str());
    }
    std::fflush(stderr);
}

} // namespace

int main(int argc, char** argv) {
    kr::score_server::settings config;
    std::string secret_file;
    std::string certificate_file;
    std::string key_file;
    config.log = kr::score_server::access_log::on;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        long long number = 0;
        if (arg == "--help" || arg == "-h") {
            std::fputs(usage, stdout);
            return 0;
        } else if (arg == "--quiet") {
            config.log = kr::score_server::access_log::off;
        } else if (arg == "--db") {
            const char* v = value();
            if (v == nullptr || *v == '\0') {
                return fail("--db needs a file name");
            }
            config.db_path = v;
        } else if (arg == "--rules") {
            const char* v = value();
            std::ifstream file(v == nullptr ? "" : v, std::ios::binary);
            std::stringstream text;
            text << file.rdbuf();
            if (v == nullptr || !file || text.str().empty()) {
                return fail("--rules needs a readable rules file");
            }
            config.rules = text.str();
        } else if (arg == "--web") {
            const char* v = value();
            std::error_code ec;
            if (v == nullptr ||
                !std::filesystem::is_regular_file(std::filesystem::path(v) / "index.html", ec)) {
                return fail("--web needs the folder of the web game's files (with its index.html)");
            }
            config.web_dir = v;
        } else if (arg == "--tls-cert" || arg == "--tls-key") {
            const char* v = value();
            if (v == nullptr || *v == '\0') {
                return fail(std::string(arg) + " needs a file name");
            }
            (arg == "--tls-cert" ? certificate_file : key_file) = v;
        } else if (arg == "--secret-file") {
            const char* v = value();
            if (v == nullptr || *v == '\0') {
                return fail("--secret-file needs a file name");
            }
            secret_file = v;
        } else if (arg == "--listen") {
            const char* v = value();
            if (v == nullptr || !parse_listen(v, config)) {
                return fail("--listen needs ADDR:PORT, for example 127.0.0.1:8080");
            }
        } else if (arg == "--max-body") {
            const char* v = value();
            if (v == nullptr || !parse_number(v, 1, 1LL << 40, number)) {
                return fail("--max-body needs a number of bytes");
            }
            config.max_body_bytes = static_cast<std::size_t>(number);
        } else if (arg == "--threads") {
            const char* v = value();
            if (v == nullptr || !parse_number(v, 1, 4096, number)) {
                return fail("--threads needs a number from 1 to 4096");
            }
            config.threads = static_cast<int>(number);
        } else if (arg == "--busy-timeout") {
            const char* v = value();
            if (v == nullptr || !parse_number(v, 0, 3600000, number)) {
                return fail("--busy-timeout needs a number of milliseconds");
            }
            config.busy_timeout_ms = static_cast<int>(number);
        } else {
            return fail("unknown option " + std::string(arg) + " (see --help)");
        }
    }
    if (config.db_path.empty()) {
        return fail("--db FILE is required (see --help)");
    }
    if (certificate_file.empty() != key_file.empty()) {
        return fail("--tls-cert and --tls-key go together: give both files, or neither for plain HTTP");
    }
    std::shared_ptr<kr::tls_connections> tls;
    if (!certificate_file.empty()) {
        std::string error;
        tls = kr::tls_connections::read(certificate_file, key_file, error);
        if (!tls) {
            std::fprintf(stderr, "kenal-rupiah-skor: %s\n", error.c_str());
            return 1;
        }
        config.connections = tls;
    }

    kr::database_secret secret;
    if (!secret_file.empty()) {
        std::string error = kr::load_database_secret(secret_file, secret);
        if (!error.empty()) {
            std::fprintf(stderr, "kenal-rupiah-skor: %s\n", error.c_str());
            return 1;
        }
        config.database_secret = secret.value;
    }

    // Every connection and each thread's event loop takes file descriptors: allow as many as the system
    // lets this process have.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    // Signals go to the thread that waits for them below, not to the server's threads.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);

    kr::score_server server(config);
    if (!server.start()) {
        std::fprintf(stderr, "kenal-rupiah-skor: %s\n", server.error().c_str());
        return 1;
    }
    std::printf("listening on %s\n", server.base_address().c_str());
    if (secret.created) {
        // The one time the secret is shown; it is kept in the file alone.
        std::printf("new database secret, kept in %s: %s\n", secret_file.c_str(), secret.value.c_str());
    }
    std::fflush(stdout);

    int received = 0;
    while (sigwait(&stop_signals, &received) == 0 && received == SIGHUP) {
        if (!secret_file.empty() || !tls) {
            read_secret_again(secret_file, secret.value, server);
        }
        if (tls) {
            read_tls_again(*tls);
        }
    }
    std::fprintf(stderr, "kenal-rupiah-skor: stopping (%s)\n", received == SIGINT ? "SIGINT" : "SIGTERM");
    server.stop();
    return 0;
}
