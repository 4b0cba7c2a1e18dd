#pragma once

namespace kr {

class registry;

// The reference and learning components: the currency list `mata_uang`, the material pager `nav_menu`
// with its arrows `nav_control`, and the video's seek bar `tracking`.
void register_reference(registry& types);

} // namespace kr
