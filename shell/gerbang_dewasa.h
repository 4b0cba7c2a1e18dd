#pragma once

#include "platform/controls/label.h"
#include "platform/scene/component.h"
#include "platform/scene/registry.h"

#include <cstdint>
#include <string>

namespace kr {

// The grown-up gate in front of everything that leaves the game: a times-table question a young child
// cannot answer, typed on number buttons. Its object is the gate's panel, shown by `tanya` with a new
// question each time; the right answer opens the address once, a wrong one closes the gate and opens
// nothing.
class gerbang_dewasa : public component {
  public:
    label* soal = nullptr;
    label* ketikan = nullptr;

    // Shows the gate in front of that web address.
    void tanya(const std::string& url);
    // One number button: the digit joins the answer, which is judged once it has as many digits as the
    // right one.
    void angka(std::int32_t digit);
    void tutup();

    std::int32_t jawaban() const { return kiri_ * kanan_; }

  private:
    std::string url_;
    std::string typed_;
    std::int32_t kiri_ = 0;
    std::int32_t kanan_ = 0;
};

} // namespace kr
