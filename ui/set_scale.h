#pragma once

#include "platform/scene/component.h"
#include "platform/scene/math.h"

#include <vector>

namespace kr {

class object;

// Sets the local scale of every object of `obj` to `size`: when its object is shown (`onstart`; with
// `onwait` 2.9999 seconds later), when its object is pressed (`ondown`), or on `scale`.
class set_scale : public component {
  public:
    std::vector<object*> obj;
    vec3 size{1.0f, 1.0f, 1.0f};
    bool onstart = false;
    bool ondown = false;
    bool onwait = false;

    void on_enable() override;
    void on_press() override;
    void scale();

  private:
    routine tunda();
};

} // namespace kr
