#pragma once

#include "platform/scene/component.h"

namespace kr {

// Sets the vertical position of the scroll view on its object (1 top, 0 bottom) a tenth of a second after
// a trigger, so that the view has laid out its content: to `value` when its object is shown (`onstart`)
// or released (unless `untouch`), or to the value given to `set_scroll`.
class setvaluescroll : public component {
  public:
    float value = 0.0f;
    bool onstart = false;
    bool untouch = false;

    void on_enable() override;
    void on_release() override;
    void set_scroll(float v);

  private:
    routine geser(float v);
};

} // namespace kr
