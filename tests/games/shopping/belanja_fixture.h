#pragma once

#include "core/rupiah.h"
#include "games/shopping/ar_blanja.h"
#include "platform/controls/button.h"
#include "platform/controls/graphic.h"
#include "platform/controls/label.h"
#include "platform/recognizer/banknote_recognizer.h"
#include "platform/scene/scene_runtime.h"

#include "tests/games/main_nyata.h"

#include <gtest/gtest.h>

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace kr::testing {

// The shopping game in the whole game, showing the scene "ar_blanja".
class belanja_test : public main_nyata {
  protected:
    static constexpr const char* G = "Layar/blanja";

    void SetUp() override { mulai(7); }
    void mulai(std::uint64_t seed) { main_nyata::mulai("ar_blanja", seed); }

    ar_blanja& blanja() { return *obj(G).get<ar_blanja>(); }
    std::string path_in(std::string_view within) { return std::string(G) + "/" + std::string(within); }
    std::string teks(std::string_view within) { return text(path_in(within)); }
    bool tombol_bayar_aktif() { return obj(path_in("bayar")).get<button>()->interactable; }

    // The recogniser reports a banknote, as the driver's `recognise` does: it is heard in the next frame.
    void kenali(const std::string& nilai) {
        ASSERT_EQ(rt().services().recognizer->present(nilai), presentation::accepted);
        frames(1);
    }

    // The pictures of paid banknotes on the pile, by name, leaving out those about to go.
    std::vector<std::string> tumpukan() {
        std::vector<std::string> names;
        object& pile = obj(path_in("Canvas"));
        for (std::size_t i = 0; i < pile.child_count(); ++i) {
            if (!pile.child(i)->destroy_pending()) {
                names.push_back(pile.child(i)->name());
            }
        }
        return names;
    }

    // A bill row as the player reads it: price and quantity, from the labels.
    struct baris {
        std::string barang;
        std::int32_t harga = 0;
        std::int32_t jumlah = 0;
    };
    baris baca_baris(int n) {
        const std::string row = "nota/baris/baris" + std::to_string(n) + "/";
        baris b;
        b.barang = teks(row + "nama");
        b.harga = angka(teks(row + "harga"));
        b.jumlah = angka(teks(row + "jumlah"));
        return b;
    }
    int baris_tampil() {
        return 1 + (active(path_in("nota/baris/baris2")) ? 1 : 0) +
               (active(path_in("nota/baris/baris3")) ? 1 : 0);
    }
    std::int32_t total_nota() {
        std::int32_t total = 0;
        for (int n = 1; n <= baris_tampil(); ++n) {
            const baris b = baca_baris(n);
            total += b.harga * b.jumlah;
        }
        return total;
    }
    // The banknotes a child would hand over for an amount: the largest first.
    static std::vector<std::string> uang_untuk(std::int32_t total) {
        std::vector<std::string> notes;
        for (auto it = pecahan_uang.rbegin(); it != pecahan_uang.rend() && *it >= 1000; ++it) {
            while (total >= *it) {
                notes.push_back(std::to_string(*it));
                total -= *it;
            }
        }
        return notes;
    }
    // The digits of a money text or a quantity ("Rp12.000,-" -> 12000, "x 3" -> 3).
    static std::int32_t angka(std::string_view s) {
        std::string digits;
        for (char c : s) {
            if (c >= '0' && c <= '9') {
                digits.push_back(c);
            }
        }
        std::int32_t v = -1;
        std::from_chars(digits.data(), digits.data() + digits.size(), v);
        return v;
    }
};

} // namespace kr::testing
