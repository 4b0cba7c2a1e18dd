#pragma once

#include "platform/controls/label.h"
#include "platform/scene/component.h"

#include <cstdint>

namespace kr {

// A small gate for grown-ups: a multiplication a young child cannot yet do. The right product hides
// `tutup` (the gate's own panel) and shows `buka`; a wrong one says so and asks another.
class gerbang_laporan : public component {
  public:
    label* soal = nullptr;
    input_field* jawaban = nullptr;
    label* pesan = nullptr;
    object* buka = nullptr;
    object* tutup = nullptr;
    // Read only: the product asked for.
    std::int32_t kunci = 0;

    void on_enable() override;
    void periksa();

  private:
    void soal_baru();
};

} // namespace kr
