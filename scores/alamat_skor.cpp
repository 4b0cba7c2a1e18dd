#include "scores/alamat_skor.h"

#include "platform/net/percent_encoding.h"

namespace kr {

std::string alamat_dasar(std::string_view alamat) {
    std::string dasar(alamat);
    if (!dasar.empty() && dasar.back() != '/') {
        dasar += '/';
    }
    return dasar;
}

std::string alamat_rekaman(std::string_view dasar, std::string_view tabel, std::string_view nama) {
    std::string alamat(dasar);
    alamat.append(tabel).append("/").append(percent_encode_segment(nama)).append(".json");
    return alamat;
}

std::string alamat_tabel(std::string_view dasar, std::string_view tabel) {
    std::string alamat(dasar);
    alamat.append(tabel).append(".json");
    return alamat;
}

} // namespace kr
