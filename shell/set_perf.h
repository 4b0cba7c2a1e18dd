#pragma once

#include "platform/controls/label.h"
#include "platform/scene/component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kr {

// Writes settings from scene data: keys with fixed values, or keys with the input fields whose text they
// store. Each key list goes with the value list of the same group by position; a key without a value is
// not written. `onstart` writes the fixed-value groups when the component starts; `ondown` and `onup`
// write every group when the object is pressed or released. Controls may call each group's operation.
class set_perf : public component {
  public:
    bool onstart = false;
    bool ondown = false;
    bool onup = false;
    std::vector<std::string> perf_int;
    std::vector<std::int32_t> value_int;
    std::vector<std::string> perf_float;
    std::vector<float> value_float;
    std::vector<std::string> perf_string;
    std::vector<std::string> value_string;
    std::vector<std::string> perf_string_field;
    std::vector<input_field*> value_field;
    std::vector<std::string> perf_string_tmp_field;
    std::vector<input_field*> value_tmp_field;

    void start() override;
    void on_press() override;
    void on_release() override;

    void set_float();
    void set_int();
    void set_string();
    void set_string_field();
    void set_string_tmp_field();

  private:
    void tulis_semua();
};

} // namespace kr
