#pragma once

#include "server/security_rules.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace kr {

class tree_store;
struct write_part;

// Who may read and write what, for the requests of the score server: the security rules judged against
// the store, bypassed by the database secret. auth is the request's auth parameter: the secret, or
// anything else (nothing included), which is anonymous.
class access_rules {
  public:
    // secret empty: no request bypasses the rules.
    access_rules(std::unique_ptr<security_rules> rules, std::string secret, tree_store& store);
    ~access_rules();
    access_rules(const access_rules&) = delete;
    access_rules& operator=(const access_rules&) = delete;

    bool can_read(const tree_path& path, std::string_view auth) const;
    // Whether every part may be written, together, as the rules judge the data they would leave.
    bool can_write(const std::vector<write_part>& parts, std::string_view auth) const;
    // Whether auth is the secret now.
    bool bypasses(std::string_view auth) const;
    // From now on, secret is the one that bypasses the rules, on every thread; the old one is anonymous.
    void change_secret(std::string secret);

  private:
    std::unique_ptr<security_rules> rules_;
    mutable std::mutex secret_mutex_;
    std::string secret_;
    stored_reader stored_;
};

} // namespace kr
