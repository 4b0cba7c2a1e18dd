#pragma once

#include "platform/scene/component.h"

#include <optional>
#include <string>
#include <string_view>

namespace kr {

class label;

// The picture file (under assets/images, without ".svg") of an entry of the goods list, such as
// "barang_14_kipas_angin" for "Kipas Angin"; none for a name that is not on the list.
std::optional<std::string> nama_gambar_barang(std::string_view barang);

// Shows on its object's image the picture of the goods that a bill row's name label names, and follows
// the label as the bill changes.
class gambar_barang : public component {
  public:
    label* nama = nullptr;

    void update() override;

  private:
    std::string ditampilkan_;
};

} // namespace kr
