#pragma once

#include "platform/scene/component.h"

#include <cstdint>

namespace kr {

class object;
class label;

// A pager over the children of its object: one page shows at a time, `urutan` is its index. A pager that
// remembers its place (without `no_perf`) opens where the settings key "pos_materi" says and writes every
// change back there. With `no_reapet` the step past the last page ends the material: `hasil` shows and
// the pager hides itself; otherwise the pages wrap round at both ends.
class nav_menu : public component {
  public:
    std::int32_t urutan = 0;
    bool no_perf = false;
    bool no_reapet = false;
    object* hasil = nullptr;
    // Optional: shows "page / pages", for example 3 / 10.
    label* nomor = nullptr;

    void start() override;
    void update() override;
    // Moves by `a` pages and shows the new page.
    void set_active(std::int32_t a);
    std::int32_t jumlah_halaman() const;
};

} // namespace kr
