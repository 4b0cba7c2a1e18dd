#pragma once

namespace kr {

// The scoreboard page (server/papan.html, built in): HTML, its style and its script in one text.
const char* papan_page();
// The teacher's view at /guru (server/guru.html): the class's answers under /kemajuan, read with the
// secret the teacher types into it.
const char* guru_page();

} // namespace kr
