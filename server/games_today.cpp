#include "server/games_today.h"

#include "platform/json/json_value.h"
#include "platform/json/json_writer.h"

#include <algorithm>
#include <ctime>

namespace kr {

namespace {

std::string local_day() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return text;
}

bool game_table(const std::string& key) {
    return key.rfind("skor_", 0) == 0;
}

// The records a part sets: 1 for a record or below, its members for a whole table.
std::int64_t records_set(const tree_path& path, const std::string& value) {
    if (path.empty() || !game_table(path[0]) || value == "null") {
        return 0;
    }
    if (path.size() >= 2) {
        return 1;
    }
    json_read_result read = read_json(value);
    json_view table = read.document().root();
    return table.is_object() || table.is_array() ? static_cast<std::int64_t>(table.size()) : 0;
}

} // namespace

void games_today::roll_to_today() {
    std::string today = local_day();
    if (today != day_) {
        day_ = std::move(today);
        count_ = 0;
    }
}

void games_today::count(const std::vector<committed_write>& writes) {
    std::lock_guard<std::mutex> lock(mutex_);
    roll_to_today();
    for (const committed_write& w : writes) {
        // The parts of one write that set the same record count it once.
        std::vector<tree_path> seen;
        for (const auto& [path, value] : w.parts) {
            std::int64_t n = records_set(path, value);
            if (n == 0) {
                continue;
            }
            if (path.size() >= 2) {
                tree_path record{path[0], path[1]};
                if (std::find(seen.begin(), seen.end(), record) != seen.end()) {
                    continue;
                }
                seen.push_back(std::move(record));
            }
            count_ += n;
        }
    }
}

std::string games_today::answer() {
    std::lock_guard<std::mutex> lock(mutex_);
    roll_to_today();
    return json_writer()
        .begin_object()
        .key("tanggal")
        .string(day_)
        .key("jumlah")
        .number(count_)
        .end_object()
        .take();
}

} // namespace kr
