#include "app/register_components.h"

#include "games/quiz/register.h"
#include "platform/controls/register_controls.h"

namespace kr {

void register_components(registry& types) {
    register_controls(types);
    register_quiz(types);
}

} // namespace kr
