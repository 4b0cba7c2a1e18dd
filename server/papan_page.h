#pragma once

namespace kr {

// The scoreboard page (server/papan.html, built in): HTML, its style and its script in one text.
const char* papan_page();

} // namespace kr
