#pragma once

#include "platform/json/json_value.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kr {

// One record of a high-score table as read; the name points into the value it was read from.
struct catatan_skor {
    std::string_view userName;
    std::int32_t userScore = 0;
};

// A record as the table holds it, when it can be shown: a text "userName" and a "userScore" that is a
// 32-bit integer.
std::optional<catatan_skor> baca_rekaman(json_view rekaman);
// The same from the values of a record's two members, as far as it has them.
std::optional<catatan_skor> baca_rekaman(std::optional<json_view> nama, std::optional<json_view> skor);

// The names of a record's members that the table's rows need.
inline constexpr std::string_view nama_medan[] = {"userName", "userScore"};

// Reads a table body record by record and hands `terima` the records in the order of the body: the
// members of an object (their names, the player names used as keys, are not used), or the elements of an
// array, which is how the server sends a table whose names are all small integers; empty slots (null) are
// skipped. A record that cannot be shown is skipped as well, so one bad record can neither stop the table
// nor empty it. Only one record is read at a time: a name handed over is valid during the call only.
// When a key of the body stands twice, `mulai_lagi` is called: everything handed over so far must be
// forgotten, and the records come again from the first, the repeated key once, with its last record.
// False when the body is not JSON, or is JSON but no table. A body found broken partway has had the
// records before the break handed over: they must then be discarded.
template <class F, class G> bool baca_catatan(std::string isi, F&& terima, G&& mulai_lagi) {
    return read_json_fields(
        std::move(isi), nama_medan,
        [&terima](std::string_view, std::span<const std::optional<json_view>> medan) {
            if (std::optional<catatan_skor> c = baca_rekaman(medan[0], medan[1])) {
                terima(*c);
            }
        },
        mulai_lagi, nullptr);
}

// A record kept among the best, with its own copy of the name.
struct skor_tersimpan {
    std::string userName;
    std::int32_t userScore = 0;
};

// The best records of those offered one by one, highest score first, equal scores in the order they came:
// exactly the head of what a stable insertion sort by score, highest first, makes of them all, kept in
// one pass and the room of `jumlah` records. A record is copied only when it is kept.
class skor_terbaik {
  public:
    explicit skor_terbaik(std::size_t jumlah) : jumlah_(jumlah) { terbaik_.reserve(jumlah + 1); }
    void tambah(const catatan_skor& c);
    const std::vector<skor_tersimpan>& hasil() const { return terbaik_; }

  private:
    std::size_t jumlah_ = 0;
    std::vector<skor_tersimpan> terbaik_;
};

// Table keys in the order Firebase and the score server give an object's members: keys that are 32-bit
// integers first, numerically, then the others in byte order.
struct urutan_kunci {
    bool operator()(std::string_view a, std::string_view b) const;
    using is_transparent = void;
};

// The records of a table's filtered answers, by key. Firebase gives a filtered answer in no particular
// order, so its records are put back in the table's key order, which is the order they come in when the
// whole table is read; a key that comes in two answers is kept once.
class catatan_terpilih {
  public:
    // Adds the records of one answer; false, adding nothing, when the body is no table.
    bool baca(std::string isi);
    std::size_t jumlah() const { return rekaman_.size(); }
    // The lowest score among them; the records must not be empty.
    std::int32_t skor_terendah() const;
    // Offers every record to `terbaik`, in key order.
    void serahkan(skor_terbaik& terbaik) const;

  private:
    std::map<std::string, skor_tersimpan, urutan_kunci> rekaman_;
};

} // namespace kr
