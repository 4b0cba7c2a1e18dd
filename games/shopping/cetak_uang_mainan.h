#pragma once

#include "platform/controls/label.h"
#include "platform/scene/component.h"

#include <string>

namespace kr {

// The parent's print button's answer, behind the grown-up gate: each time its object is shown it writes
// the sheets of play money into a new PDF in the user's documents folder (never over an older one) and
// says where; `buka` opens that file, and `tombol_buka` shows only while there is one to open.
class cetak_uang_mainan : public component {
  public:
    label* pesan = nullptr;
    object* tombol_buka = nullptr;
    // Read only: the file written last, or empty.
    std::string berkas;

    void on_enable() override;
    void buka();
};

} // namespace kr
