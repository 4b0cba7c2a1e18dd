#include "server/access_rules.h"

#include "server/database_secret.h"
#include "server/tree_store.h"

#include <chrono>

namespace kr {

namespace {

std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

access_rules::access_rules(std::unique_ptr<security_rules> rules, std::string secret, tree_store& store)
    : rules_(std::move(rules)), secret_(std::move(secret)) {
    stored_ = [&store](const tree_path& path) -> std::optional<std::string> {
        store_answer answer = store.read(path);
        if (answer.result != store_answer::outcome::ok) {
            return std::nullopt;
        }
        return std::move(answer.body);
    };
}

access_rules::~access_rules() = default;

bool access_rules::bypasses(std::string_view auth) const {
    std::lock_guard<std::mutex> lock(secret_mutex_);
    return is_database_secret(auth, secret_);
}

void access_rules::change_secret(std::string secret) {
    std::lock_guard<std::mutex> lock(secret_mutex_);
    secret_ = std::move(secret);
}

bool access_rules::can_read(const tree_path& path, std::string_view auth) const {
    return bypasses(auth) || rules_->can_read(path, stored_, now_ms());
}

bool access_rules::can_write(const std::vector<write_part>& parts, std::string_view auth) const {
    return bypasses(auth) || rules_->can_write(parts, stored_, now_ms());
}

} // namespace kr
