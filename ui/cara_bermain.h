#pragma once

#include "core/alur_permainan.h"
#include "platform/scene/component.h"
#include "ui/bacakan.h"

#include <string>

namespace kr {

// A game's "Cara bermain" panel: a picture of what to do, a sentence or two, and a button to start. Its
// object is the panel, in front of the whole game. The first time its game opens (the setting `kunci` is
// not 1) it shows itself and writes 1; later it opens only from the game's "?" button (`tampilkan`).
// While it shows, the game's countdown stands still and its speaker `suara` reads the sentences aloud;
// `mulai` hides it and lets the game go on.
class cara_bermain : public component {
  public:
    std::string kunci;
    alur_permainan* permainan = nullptr;
    bacakan* suara = nullptr;

    void start() override;
    void tampilkan();
    void mulai();

  private:
    void jeda_dan_baca();
};

} // namespace kr
