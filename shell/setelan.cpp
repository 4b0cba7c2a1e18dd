#include "shell/setelan.h"

#include "platform/scene/component.h"
#include "platform/scene/scene_runtime.h"

namespace kr {

settings_store* setelan(const component& c) {
    return c.runtime().services().settings;
}

} // namespace kr
