#pragma once

#include "kemajuan/ringkasan_kemajuan.h"

#include <filesystem>

namespace kr {

// The report of one child on one printable page: the cards, the chart, the game played most and the
// advice, as the screen shows them. False when the file cannot be written.
bool cetak_laporan(const ringkasan_kemajuan& r, const std::filesystem::path& berkas);

} // namespace kr
