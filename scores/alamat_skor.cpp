#include "scores/alamat_skor.h"

#include "platform/net/percent_encoding.h"

#include <algorithm>
#include <cctype>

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

namespace {

std::string urut_skor(std::string_view dasar, std::string_view tabel) {
    return alamat_tabel(dasar, tabel) + "?orderBy=%22userScore%22&endAt=2147483647";
}

} // namespace

std::string alamat_teratas(std::string_view dasar, std::string_view tabel, std::size_t jumlah) {
    return urut_skor(dasar, tabel) + "&limitToLast=" + std::to_string(jumlah);
}

std::string alamat_mulai_skor(std::string_view dasar, std::string_view tabel, std::int32_t skor,
                              std::size_t jumlah) {
    return urut_skor(dasar, tabel) + "&startAt=" + std::to_string(skor) +
           "&limitToFirst=" + std::to_string(jumlah);
}

bool alamat_jauh(std::string_view dasar) {
    if (dasar.empty()) {
        return false;
    }
    std::string_view otoritas = dasar;
    if (const std::size_t skema = otoritas.find("://"); skema != std::string_view::npos) {
        otoritas.remove_prefix(skema + 3);
    }
    otoritas = otoritas.substr(0, otoritas.find_first_of("/?#"));
    if (const std::size_t pengguna = otoritas.rfind('@'); pengguna != std::string_view::npos) {
        otoritas.remove_prefix(pengguna + 1);
    }
    // An IPv6 host is written in brackets; any other host ends at the port.
    const std::string_view bagian_host = otoritas.starts_with('[')
                                             ? otoritas.substr(0, otoritas.find(']') + 1)
                                             : otoritas.substr(0, otoritas.find(':'));
    std::string host(bagian_host);
    std::transform(host.begin(), host.end(), host.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const bool angka_ipv4 =
        std::all_of(host.begin(), host.end(), [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
    return !(host == "localhost" || host == "[::1]" || (angka_ipv4 && host.starts_with("127.")));
}

} // namespace kr
