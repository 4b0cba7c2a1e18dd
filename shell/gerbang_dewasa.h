#pragma once

#include "platform/controls/label.h"
#include "platform/scene/component.h"
#include "platform/scene/registry.h"

#include <cstdint>
#include <string>

namespace kr {

// The grown-up gate in front of everything that leaves the game or is meant for grown-ups only: a
// times-table question a young child cannot answer, typed on number buttons. Its object is the gate's
// panel, shown by `tanya` with a new question each time. In front of a web address, the right answer opens
// the address once and a wrong one closes the gate and opens nothing. In front of the object `buka` (asked
// with no address, or the panel shown by its scene from the start), the right answer closes the gate and
// shows `buka` once; a wrong one shows nothing and asks a new question, as the gate is then all there is
// on the screen.
class gerbang_dewasa : public component {
  public:
    label* soal = nullptr;
    label* ketikan = nullptr;
    object* buka = nullptr;

    // A panel its scene shows from the start, not through `tanya`, asks in front of `buka`.
    void on_enable() override;

    // Shows the gate in front of that web address, or in front of `buka` when the address is empty.
    void tanya(const std::string& url);
    // One number button: the digit joins the answer, which is judged once it has as many digits as the
    // right one.
    void angka(std::int32_t digit);
    void tutup();

    std::int32_t jawaban() const { return kiri_ * kanan_; }

  private:
    void soal_baru();

    bool ditanya_ = false;
    std::string url_;
    std::string typed_;
    std::int32_t kiri_ = 0;
    std::int32_t kanan_ = 0;
};

} // namespace kr
