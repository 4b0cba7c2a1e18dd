#pragma once

#include "platform/scene/component.h"

namespace kr {

class object;

// A padlock over something that needs the network (the rewarded video, the online high scores). Every
// frame its picture (the `sprite` on its object) is drawn and its press area (the `touch_area`) takes
// presses only while ads are on and the device reaches no network; the object itself stays active.
class gembok : public component {
  public:
    // Shown when the padlock is pressed.
    object* informasi = nullptr;
    // A padlock over the high scores: it locks only while the score server is on another computer, since
    // a table on this computer needs no network.
    bool hanya_skor_jauh = false;

    void update() override;
    void on_press() override;
};

// The padlock step of both padlocks: locked only while ads are on, something behind it needs the network
// (`perlu_jaringan`), and there is no network path.
void kunci_gembok(const component& c, bool perlu_jaringan);

} // namespace kr
