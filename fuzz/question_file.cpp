// The question file: every record is counted, and is either askable, with its place, its key among its
// options and its repeat guard, or listed as broken; drawing questions the way a quiz does gives askable
// ones, new ones while there are any.
#include "fuzz/fuzz_check.h"
#include "games/quiz/soal_mudah.h"
#include "platform/device/random_source.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string joined = kr::buang_baris_baru(text);
    kr::fuzz::require(joined.find('\n') == std::string::npos, "line feeds are removed");
    const kr::berkas_soal file = kr::baca_berkas_soal(joined);

    const auto records = static_cast<std::int32_t>(std::count(joined.begin(), joined.end(), '_') + 1);
    kr::fuzz::require(file.jumlah_catatan == records, "every record is counted");
    kr::fuzz::require(file.letak.size() == static_cast<std::size_t>(records), "every record has a place");
    std::size_t askable = 0;
    for (std::size_t i = 0; i < file.letak.size(); ++i) {
        const std::int32_t at = file.letak[i];
        if (at < 0) {
            continue;
        }
        ++askable;
        kr::fuzz::require(static_cast<std::size_t>(at) < file.soal.size(), "a place points at a question");
        const kr::soal_mudah& q = file.soal[static_cast<std::size_t>(at)];
        kr::fuzz::require(q.nomor == static_cast<std::int32_t>(i), "a question knows its record");
        kr::fuzz::require(std::find(q.pilihan.begin(), q.pilihan.end(), q.kunci) != q.pilihan.end(),
                          "the key is one of the options");
        kr::fuzz::require(q.pertanyaan.rfind(q.kunci_ulang, 0) == 0, "the repeat guard starts the question");
    }
    kr::fuzz::require(askable == file.soal.size(), "every question has a place");
    kr::fuzz::require(!file.soal.empty() || !file.rusak.empty(), "a file without questions says why");
    if (file.soal.empty()) {
        return 0;
    }

    std::set<std::string> keys;
    for (const kr::soal_mudah& q : file.soal) {
        keys.insert(q.kunci_ulang);
    }
    kr::random_source random(size);
    std::vector<std::string> asked;
    for (std::size_t round = 0; round < keys.size() + 3; ++round) {
        const std::size_t drawn = kr::pilih_soal_mudah(random, file, asked);
        kr::fuzz::require(drawn < file.soal.size(), "a draw gives a question");
        const std::string& key = file.soal[drawn].kunci_ulang;
        const bool seen = std::find(asked.begin(), asked.end(), key) != asked.end();
        kr::fuzz::require(!seen || asked.size() >= keys.size(),
                          "a question comes again only once all have come");
        if (!seen) {
            asked.push_back(key);
        }
    }
    return 0;
}
