#include "core/teks.h"

namespace kr {

std::vector<std::string_view> pisah(std::string_view teks, char pemisah) {
    std::vector<std::string_view> potongan;
    std::size_t awal = 0;
    for (;;) {
        const std::size_t akhir = teks.find(pemisah, awal);
        if (akhir == std::string_view::npos) {
            potongan.push_back(teks.substr(awal));
            return potongan;
        }
        potongan.push_back(teks.substr(awal, akhir - awal));
        awal = akhir + 1;
    }
}

} // namespace kr
