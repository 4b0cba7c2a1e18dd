#include "games/shopping/nota.h"

#include "core/rupiah.h"

#include <algorithm>
#include <cmath>

namespace kr {

nota_belanja buat_nota(random_source& acak, const batas_nota& batas, std::int32_t level_soal) {
    nota_belanja nota;
    nota.tokoh = static_cast<std::int32_t>(acak_real(acak, 0.0f, 1.4f));
    for (baris_nota& b : nota.baris) {
        b.harga = 1000 * static_cast<std::int32_t>(
                             std::floor(acak_real(acak, batas.uang_bawah, batas.uang_atas) / 1000.0f));
    }
    for (baris_nota& b : nota.baris) {
        b.jumlah = static_cast<std::int32_t>(acak_real(acak, batas.jumlah_bawah, batas.jumlah_atas));
    }
    for (baris_nota& b : nota.baris) {
        b.barang = daftar_barang[static_cast<std::size_t>(
            acak_indeks(acak, static_cast<std::int32_t>(daftar_barang.size())))];
    }
    nota.jumlah_baris = std::clamp(level_soal, 1, 3);
    for (std::int32_t i = 0; i < nota.jumlah_baris; ++i) {
        const baris_nota& b = nota.baris[static_cast<std::size_t>(i)];
        nota.total += b.jumlah * b.harga;
    }
    return nota;
}

} // namespace kr
