#pragma once

namespace kr {

class registry;

// The shopping game's component types: `ar_blanja`, its next-question control `ar_blanja_lanjut`, the tray
// buttons `tombol_uang_ar`, the recogniser's wiring `pengenal_uang` and the goods pictures
// `gambar_barang`.
void register_shopping(registry& types);

} // namespace kr
