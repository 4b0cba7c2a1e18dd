#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace kr {

// The score server a game given no score address starts for itself: on 127.0.0.1 (a free port) with its
// table in the data folder. The web game has none (a page cannot listen): its scores go where the page's
// address or its config.json says, or nowhere.
class own_score_server {
  public:
    explicit own_score_server(const std::filesystem::path& data_dir);
    ~own_score_server();
    own_score_server(const own_score_server&) = delete;
    own_score_server& operator=(const own_score_server&) = delete;

    // Its address ending in "/", "" (logged) when there is none.
    const std::string& base_address() const { return address_; }

  private:
    struct server;
    std::unique_ptr<server> server_;
    std::string address_;
};

} // namespace kr
