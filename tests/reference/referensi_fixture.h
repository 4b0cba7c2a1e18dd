#pragma once

#include "reference/register.h"

#include "tests/shell/komponen_fixture.h"

namespace kr::testing {

// The component fixture with the reference and learning components registered as well.
class referensi_fixture : public komponen_fixture {
  protected:
    referensi_fixture() { register_reference(types); }
};

} // namespace kr::testing
