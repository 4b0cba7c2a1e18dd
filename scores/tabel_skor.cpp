#include "scores/tabel_skor.h"

#include "platform/json/integer_key.h"

#include <algorithm>

namespace kr {

std::optional<catatan_skor> baca_rekaman(json_view rekaman) {
    return baca_rekaman(rekaman.find("userName"), rekaman.find("userScore"));
}

std::optional<catatan_skor> baca_rekaman(std::optional<json_view> nama, std::optional<json_view> skor) {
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

bool urutan_kunci::operator()(std::string_view a, std::string_view b) const {
    const std::optional<std::int32_t> angka_a = integer_key(a);
    const std::optional<std::int32_t> angka_b = integer_key(b);
    if (angka_a && angka_b) {
        return *angka_a < *angka_b;
    }
    if (angka_a || angka_b) {
        return angka_a.has_value();
    }
    return a < b;
}

bool catatan_terpilih::baca(std::string isi) {
    // An array's elements are keyed by their index, as the members of the object it stands for.
    const std::size_t awal = isi.find_first_not_of(" \t\r\n");
    const bool larik = awal != std::string::npos && isi[awal] == '[';
    std::size_t indeks = 0;
    std::map<std::string, skor_tersimpan, urutan_kunci> baru;
    const bool ok = read_json_members(
        std::move(isi),
        [&](std::string_view kunci, json_view rekaman) {
            const std::string nama_kunci = larik ? std::to_string(indeks) : std::string(kunci);
            ++indeks;
            if (std::optional<catatan_skor> c = baca_rekaman(rekaman)) {
                baru.insert_or_assign(nama_kunci, skor_tersimpan{std::string(c->userName), c->userScore});
            }
        },
        [&] {
            baru.clear();
            indeks = 0;
        },
        nullptr);
    if (ok) {
        baru.merge(rekaman_);
        rekaman_ = std::move(baru);
    }
    return ok;
}

std::int32_t catatan_terpilih::skor_terendah() const {
    return std::min_element(
               rekaman_.begin(), rekaman_.end(),
               [](const auto& a, const auto& b) { return a.second.userScore < b.second.userScore; })
        ->second.userScore;
}

void catatan_terpilih::serahkan(skor_terbaik& terbaik) const {
    for (const auto& [kunci, r] : rekaman_) {
        terbaik.tambah(catatan_skor{r.userName, r.userScore});
    }
}

} // namespace kr
