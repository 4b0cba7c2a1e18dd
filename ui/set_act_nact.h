#pragma once

#include "platform/scene/component.h"

#include <cstdint>
#include <vector>

namespace kr {

class object;

// Shows every object of `tampil`, in order, then hides every object of `sembunyi`: an object in both
// lists ends hidden.
void tampil_sembunyi(const std::vector<object*>& tampil, const std::vector<object*>& sembunyi);
// Shows, or hides, every listed object.
void atur_semua(const std::vector<object*>& daftar, bool aktif);

// Shows `obj_active` and hides `obj_nonactive` when its object is shown (`onstart`), when it is released
// or `lepas` is called (unless `untouch`), at once or `delay_time` seconds later (`ondelay`).
class set_act_nact : public component {
  public:
    std::vector<object*> obj_active;
    std::vector<object*> obj_nonactive;
    bool untouch = false;
    bool onstart = false;
    bool ondelay = false;
    float delay_time = 0.0f;

    void on_enable() override;
    void on_release() override { lepas(); }
    // The release, for controls that stand in for a press on the object.
    void lepas();
    // Every call waits on its own: two calls within the delay act twice.
    void on_delay();
    void active_obj();
    void non_active_obj();
    void active_specific_obj(std::int32_t a);
    void non_active_specific_obj(std::int32_t a);

  private:
    void picu();
    routine tunda();
};
} // namespace kr
