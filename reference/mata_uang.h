#pragma once

#include "platform/scene/component.h"

#include <cstddef>

namespace kr {

class object;
class input_field;
class label;

// The currency list. When it starts it reads the currency file "mata_uang" and makes one row per line:
// a clone of `masterline` under `parent`, named "line (n)", with cell j of the line (cells split at ";")
// in the label of the row's child j. A line that is not readable text makes no row, and a file holds at
// most `baris_terbanyak` lines; the log names what was left out. `search` shows the rows whose first
// three cells hold the search text in any case, of any script; `reset` shows every row and empties the
// search field.
class mata_uang : public component {
  public:
    static constexpr std::size_t baris_terbanyak = 20000;

    object* masterline = nullptr;
    object* parent = nullptr;
    // Optional: the label in the list's header area that tells the player the list could not be read.
    label* pesan = nullptr;

    void start() override;
    void search(input_field* masukan);
    void reset(input_field* masukan);

  private:
    void buat_baris();
    void tampilkan_pesan();
};

} // namespace kr
