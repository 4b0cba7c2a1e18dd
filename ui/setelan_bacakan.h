#pragma once

#include "platform/controls/label.h"
#include "platform/scene/component.h"
#include "platform/scene/math.h"

#include <string>

namespace kr {

// The switch "Bacakan otomatis": `ganti` flips the setting "bacakan_otomatis" between 0 and 1. Each time
// it is shown and after each flip, `tulisan` shows `teks_nyala` or `teks_mati` and the image on its object
// `nyala` or `mati`.
class setelan_bacakan : public component {
  public:
    label* tulisan = nullptr;
    std::string teks_nyala;
    std::string teks_mati;
    color nyala{};
    color mati{};

    void on_enable() override { tampilkan(); }
    void ganti();

  private:
    void tampilkan();
};

} // namespace kr
