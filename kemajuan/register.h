#pragma once

namespace kr {

class registry;

// The progress report's components: the report itself and the grown-up gate before it.
void register_kemajuan(registry& types);

} // namespace kr
