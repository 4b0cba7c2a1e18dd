#pragma once

namespace kr {

class registry;

// Registers the advertising components for scene files: the ad manager `myads`, the ad-free window
// (`reward_manager`, `timer_ads_remover`, `timer_iklan`), the ad triggers and the padlocks.
void register_ads(registry& types);

} // namespace kr
