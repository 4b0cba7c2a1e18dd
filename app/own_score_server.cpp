#include "app/own_score_server.h"

#include "platform/device/log.h"
#include "server/score_server.h"

namespace kr {

struct own_score_server::server {
    explicit server(score_server::settings config) : running(std::move(config)) {}
    score_server running;
};

own_score_server::own_score_server(const std::filesystem::path& data_dir) {
    // One child's game sends a request now and then: two threads serve it, where a classroom server has 64.
    server_ = std::make_unique<server>(score_server::settings{
        .db_path = (data_dir / "skor.db").string(), .threads = 2, .move_broken_db_aside = true});
    if (!server_->running.start()) {
        log_line("scores", "no score server of its own: " + server_->running.error());
        return;
    }
    address_ = server_->running.base_address();
}

own_score_server::~own_score_server() = default;

} // namespace kr
