#pragma once

#include <cstdint>

namespace kr {

// The player's data folder in the browser lives in the page's memory; the page writes it back to
// IndexedDB, within a second of a change and when it hides. Something written there counts as kept only
// once a write-back that began after it has ended.

// Asks the page to write the folder back now; gives the number of the write-back that holds everything
// written so far.
std::uint64_t keep_page_data();
// True once that write-back has reached IndexedDB, and always when the browser refuses storage (nothing
// is kept then).
bool page_data_kept(std::uint64_t write_back);

} // namespace kr
