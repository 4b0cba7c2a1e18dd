// The high-score body reader: read record by record, a table gives the records the whole document holds,
// in its order, and the best of them are the head of a stable sort by score. The first byte of an input
// says how many records to keep, the rest is the body.
#include "fuzz/fuzz_check.h"
#include "platform/json/json_value.h"
#include "scores/tabel_skor.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

struct record {
    std::string name;
    std::int32_t score = 0;
    bool operator==(const record&) const = default;
};

// The records of a table read whole: every member (or element) that is an object with a text
// "userName" and an int32 "userScore".
std::vector<record> records_of(kr::json_view table) {
    std::vector<record> out;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const kr::json_view value = table.is_object() ? table.member(i).value : table.at(i);
        const std::optional<kr::json_view> name = value.find("userName");
        const std::optional<kr::json_view> score = value.find("userScore");
        if (name && name->is_string() && score && score->is_integer() &&
            score->as_int() >= std::numeric_limits<std::int32_t>::min() &&
            score->as_int() <= std::numeric_limits<std::int32_t>::max()) {
            out.push_back({std::string(name->as_string()), static_cast<std::int32_t>(score->as_int())});
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::size_t kept = data[0] % 16;
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);

    std::vector<record> handed;
    kr::skor_terbaik best(kept);
    const bool ok = kr::baca_catatan(
        body,
        [&](const kr::catatan_skor& c) {
            handed.push_back({std::string(c.userName), c.userScore});
            best.tambah(c);
        },
        [&] {
            handed.clear();
            best = kr::skor_terbaik(kept);
        });

    kr::json_read_result whole = kr::read_json(body);
    const kr::json_view table = whole.document().root();
    kr::fuzz::require(ok == (whole.ok() && (table.is_object() || table.is_array())),
                      "a body is a table exactly when it is a JSON object or array", whole.error());
    if (!ok) {
        return 0;
    }
    kr::fuzz::require(handed == records_of(table), "the reader hands over the table's records in order");

    std::vector<record> sorted = handed;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const record& a, const record& b) { return a.score > b.score; });
    sorted.resize(std::min(sorted.size(), kept));
    std::vector<record> got;
    for (const kr::skor_tersimpan& s : best.hasil()) {
        got.push_back({s.userName, s.userScore});
    }
    kr::fuzz::require(got == sorted, "the best records are the head of a stable sort by score");
    return 0;
}
