#pragma once

#include "app/game.h"
#include "app/options.h"
#include "core/rupiah.h"
#include "games/shopping/ar_blanja.h"
#include "platform/controls/button.h"
#include "platform/controls/graphic.h"
#include "platform/controls/label.h"
#include "platform/recognizer/banknote_recognizer.h"
#include "platform/scene/scene_runtime.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kr::testing {

// The whole game as the executable builds it (services, recogniser, the real scene files), on a
// temporary data folder, showing the scene "ar_blanja"; the player taps through screen positions.
class belanja_test : public ::testing::Test {
  protected:
    static constexpr const char* G = "Layar/blanja";

    void SetUp() override { mulai(7); }

    void mulai(std::uint64_t seed) {
        options o;
        o.headless = true;
        o.seed = seed;
        o.data_dir = data_.path().string();
        game_.reset();
        game_ = std::make_unique<game>(o, std::string(KR_BINARY_DIR) + "/kenal-rupiah");
        rt().load_scene_now("ar_blanja");
        frames(1);
    }

    scene_runtime& rt() { return game_->runtime(); }
    ar_blanja& blanja() { return *obj(G).get<ar_blanja>(); }

    object& obj(std::string_view path) {
        object* o = rt().find_path(path);
        if (o == nullptr) {
            throw std::runtime_error("no object at " + std::string(path));
        }
        return *o;
    }
    bool active(std::string_view path) { return obj(path).active_in_hierarchy(); }
    std::string text(std::string_view path) { return obj(path).get<label>()->text; }
    std::string path_in(std::string_view within) { return std::string(G) + "/" + std::string(within); }
    std::string teks(std::string_view within) { return text(path_in(within)); }
    bool tombol_bayar_aktif() { return obj(path_in("bayar")).get<button>()->interactable; }

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            rt().step_frame(1.0 / 60.0);
        }
    }
    void tunggu(double detik) { frames(static_cast<int>(std::lround(detik * 60.0))); }

    // The recogniser reports a banknote, as the driver's `recognise` does: it is heard in the next frame.
    void kenali(const std::string& nilai) {
        ASSERT_EQ(rt().services().recognizer->present(nilai), presentation::accepted);
        frames(1);
    }
    // Pointer down and, a frame later, up at the centre of the object on screen.
    void ketuk(std::string_view path) {
        const auto r = rt().screen_rect(obj(path));
        ASSERT_TRUE(r.has_value()) << path;
        const float x = r->x + r->width * 0.5f;
        const float y = r->y + r->height * 0.5f;
        rt().queue_pointer({pointer_action::move, x, y});
        rt().queue_pointer({pointer_action::down, x, y});
        frames(1);
        rt().queue_pointer({pointer_action::up, x, y});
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

    temp_folder data_;
    std::unique_ptr<game> game_;
};

} // namespace kr::testing
