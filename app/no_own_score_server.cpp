#include "app/own_score_server.h"

#include "platform/device/log.h"

namespace kr {

struct own_score_server::server {};

own_score_server::own_score_server(const std::filesystem::path&) {
    log_line("scores", "no score address: the page was given none (?skor=, config.json), and a browser runs "
                       "no score server of its own");
}

own_score_server::~own_score_server() = default;

} // namespace kr
