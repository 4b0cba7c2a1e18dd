#include "app/register_components.h"

#include "ads/register.h"
#include "games/exchange/register.h"
#include "games/quiz/register.h"
#include "games/shopping/register.h"
#include "kemajuan/register.h"
#include "platform/controls/register_controls.h"
#include "reference/register.h"
#include "scores/register.h"
#include "shell/register.h"
#include "ui/register.h"

namespace kr {

void register_components(registry& types) {
    register_controls(types);
    register_quiz(types);
    register_shopping(types);
    register_exchange(types);
    register_reference(types);
    register_scores(types);
    register_shell(types);
    register_ui(types);
    register_ads(types);
    register_kemajuan(types);
}

} // namespace kr
