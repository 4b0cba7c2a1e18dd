#include "scores/tabel_skor.h"

namespace kr {

std::optional<catatan_skor> baca_rekaman(json_ref rekaman) {
    const std::optional<json_ref> nama = rekaman.find("userName");
    const std::optional<json_ref> skor = rekaman.find("userScore");
    if (!nama || !nama->is_string() || !skor || !skor->is_integer()) {
        return std::nullopt;
    }
    const std::int64_t nilai = skor->as_int();
    if (nilai < std::numeric_limits<std::int32_t>::min() ||
        nilai > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return catatan_skor{nama->as_string(), static_cast<std::int32_t>(nilai)};
}

void skor_terbaik::tambah(const catatan_skor& c) {
    // A later record passes only strictly lower scores, as in the insertion sort, so a full list takes
    // only a score above its last.
    if (terbaik_.size() == jumlah_ && (jumlah_ == 0 || c.userScore <= terbaik_.back().userScore)) {
        return;
    }
    std::size_t tempat = terbaik_.size();
    while (tempat > 0 && terbaik_[tempat - 1].userScore < c.userScore) {
        --tempat;
    }
    terbaik_.insert(terbaik_.begin() + static_cast<std::ptrdiff_t>(tempat),
                    skor_tersimpan{std::string(c.userName), c.userScore});
    if (terbaik_.size() > jumlah_) {
        terbaik_.pop_back();
    }
}

} // namespace kr
