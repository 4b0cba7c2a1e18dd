#pragma once

#include "platform/scene/component.h"

namespace kr {

// Shrinks an on-screen control while a pointer holds it down, or with `pencet_gepeng` squashes it wider
// and flatter, by the factor `scale` (0 stands for 1.2). The release returns it to the scale it had when
// the component started (`Xawal`, `Yawal`); depth is always 1.
class tombolscale : public component {
  public:
    float scale = 0.0f;
    bool pencet_gepeng = false;
    float Xawal = 0.0f;
    float Yawal = 0.0f;

    void start() override;
    void on_pointer_down() override;
    void on_pointer_up() override;
};

} // namespace kr
