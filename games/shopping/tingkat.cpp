#include "games/shopping/tingkat.h"

namespace kr {

tingkat_belanja naik_tingkat(tingkat_belanja sebelumnya, std::int32_t terjawab) {
    tingkat_belanja t = sebelumnya;
    if (terjawab % 2 == 0) {
        t.level_uang += 1;
        if (terjawab % 4 == 0) {
            t.level_angka += 1;
        }
    }
    if (terjawab == 10 || terjawab == 25) {
        t.level_angka = 1;
        t.level_uang = 1;
        t.level_soal += 1;
    }
    return t;
}

batas_nota batas_tingkat(const tingkat_belanja& tingkat) {
    const auto uang_bawah = static_cast<float>(tingkat.level_uang) * 1000.0f;
    const auto jumlah_bawah = static_cast<float>(tingkat.level_angka);
    return {uang_bawah, uang_bawah + 4000.0f, jumlah_bawah, jumlah_bawah + 3.0f};
}

} // namespace kr
