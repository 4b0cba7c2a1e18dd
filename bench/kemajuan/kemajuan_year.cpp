// A simulated year of daily play in one answer log: five children, each answering `per_day` questions a
// day (default 200) for 365 days, the clock moving a day at a time. Prints the size of kemajuan.db (with
// its write-ahead log) at the end, beside the size the same answers take without folding, and the size in
// a classroom, where every answer is also sent to the classroom server and its id kept.
#include "platform/progress/answer_log.h"

#include "tests/support/temp_folder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::uintmax_t size_of(const std::filesystem::path& folder) {
    std::uintmax_t total = 0;
    for (const char* name : {"kemajuan.db", "kemajuan.db-wal"}) {
        std::error_code ec;
        const std::uintmax_t n = std::filesystem::file_size(folder / name, ec);
        total += ec ? 0 : n;
    }
    return total;
}

std::uintmax_t year_in(const std::filesystem::path& folder, std::int64_t keep_days, int per_day,
                       bool classroom = false) {
    constexpr std::int64_t day_seconds = 86400;
    kr::answer_log log(folder, keep_days);
    if (classroom) {
        log.keep_outbox({});
    }
    for (std::int64_t day = 0; day < 365; ++day) {
        for (int child = 0; child < 5; ++child) {
            for (int i = 0; i < per_day; ++i) {
                kr::answer_entry e;
                e.player = "Anak ke-" + std::to_string(child + 1);
                e.game = i % 3 == 0 ? "kuis" : (i % 3 == 1 ? "tukar_uang" : "belanja");
                e.kind = i % 3 == 0 ? "cerita:belanja:4" : (i % 3 == 1 ? "tukar:2000:5000:10000" : "nota:3");
                e.subjects = {2000, 5000, 10000};
                e.right = i % 5 != 0;
                if (!e.right) {
                    e.given = {20000};
                    e.wrong_answer = "Rp38.000,-";
                }
                e.level = 1 + i / 20;
                e.millis = 3000 + i * 17 % 5000;
                e.time = (20'000 + day) * day_seconds + 16 * 3600 + i * 30;
                log.record(std::move(e));
            }
        }
        log.flush();
        // The day's answers reach the server, as a sender marks them.
        for (auto batch = log.unsent(200); !batch.empty(); batch = log.unsent(200)) {
            std::vector<std::string> keys;
            for (const kr::outbox_answer& a : batch) {
                keys.push_back(a.key);
            }
            log.mark_sent(keys);
        }
    }
    return size_of(folder);
}

} // namespace

int main(int argc, char** argv) {
    const int per_day = argc > 1 ? std::atoi(argv[1]) : 200;
    const kr::testing::temp_folder folded;
    const kr::testing::temp_folder unfolded;
    const std::uintmax_t with_folding = year_in(folded.path(), kr::answer_log::default_keep_days, per_day);
    const std::uintmax_t without = year_in(unfolded.path(), 1'000'000, per_day);
    const kr::testing::temp_folder classroom;
    const std::uintmax_t in_classroom =
        year_in(classroom.path(), kr::answer_log::default_keep_days, per_day, true);
    std::printf(
        "a year of 5 children x %d answers a day: %.2f MB with folding after %lld days, %.2f MB without, "
        "%.2f MB with folding in a classroom (every id kept)\n",
        per_day, static_cast<double>(with_folding) / 1e6,
        static_cast<long long>(kr::answer_log::default_keep_days), static_cast<double>(without) / 1e6,
        static_cast<double>(in_classroom) / 1e6);
    return 0;
}
