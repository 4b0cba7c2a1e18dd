#pragma once

#include "platform/json/json_value.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace kr {

// One record of a high-score table as read; the name points into the document it was read from.
struct catatan_skor {
    std::string_view userName;
    std::int32_t userScore = 0;
};

// A record as the table holds it, when it can be shown: a text "userName" and a "userScore" that is a
// 32-bit integer.
std::optional<catatan_skor> baca_rekaman(json_ref rekaman);

// Hands `terima` the records of a table in the order of the body: the members of an object (their names,
// the player names used as keys, are not used), or the elements of an array, which is how the server
// sends a table whose names are all small integers; empty slots (null) are skipped. A record that cannot
// be shown is skipped as well, so one bad record can neither stop the table nor empty it. False, and
// nothing handed over, when the value is no table at all.
template <class F> bool baca_catatan(json_ref tabel, F&& terima) {
    const bool objek = tabel.is_object();
    if (!objek && !tabel.is_array()) {
        return false;
    }
    const std::size_t jumlah = tabel.size();
    for (std::size_t i = 0; i < jumlah; ++i) {
        if (std::optional<catatan_skor> c = baca_rekaman(objek ? tabel.member(i).value : tabel.at(i))) {
            terima(*c);
        }
    }
    return true;
}

// The best records of those offered one by one, highest score first, equal scores in the order they came:
// exactly the head of what a stable insertion sort by score, highest first, makes of them all, kept in
// one pass and the room of `jumlah` records.
class skor_terbaik {
  public:
    explicit skor_terbaik(std::size_t jumlah) : jumlah_(jumlah) { terbaik_.reserve(jumlah + 1); }
    void tambah(const catatan_skor& c);
    const std::vector<catatan_skor>& hasil() const { return terbaik_; }

  private:
    std::size_t jumlah_ = 0;
    std::vector<catatan_skor> terbaik_;
};

} // namespace kr
