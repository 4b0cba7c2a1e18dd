#include "ads/banner_req.h"

#include "ads/iklan.h"
#include "ads/myads.h"

namespace kr {

namespace {

template <class E> std::string nama_di(const std::vector<std::pair<std::string, E>>& tabel, E nilai) {
    for (const auto& [nama, v] : tabel) {
        if (v == nilai) {
            return nama;
        }
    }
    return std::to_string(static_cast<std::int32_t>(nilai));
}

} // namespace

const std::vector<std::pair<std::string, banner_req::pos>>& nama_pos() {
    using p = banner_req::pos;
    static const std::vector<std::pair<std::string, p>> tabel{
        {"atas", p::atas},         {"bawah", p::bawah},           {"ataskanan", p::ataskanan},
        {"ataskiri", p::ataskiri}, {"bawahkanan", p::bawahkanan}, {"bawahkiri", p::bawahkiri},
        {"tengah", p::tengah},
    };
    return tabel;
}

const std::vector<std::pair<std::string, banner_req::size>>& nama_size() {
    using s = banner_req::size;
    static const std::vector<std::pair<std::string, s>> tabel{
        {"SIZE_320X50", s::SIZE_320X50}, {"SIZE_300X250", s::SIZE_300X250}, {"SIZE_468X60", s::SIZE_468X60},
        {"SIZE_728X90", s::SIZE_728X90}, {"SMART_BANNER", s::SMART_BANNER},
    };
    return tabel;
}

std::string nama_dari(banner_req::pos p) {
    return nama_di(nama_pos(), p);
}

std::string nama_dari(banner_req::size s) {
    return nama_di(nama_size(), s);
}

void banner_req::start() {
    if (onload) {
        minta();
    }
}

void banner_req::on_press() {
    if (!onload) {
        minta();
    }
}

void banner_req::minta() {
    if (!iklan_menyala(*this)) {
        return;
    }
    if (myads* m = cari_myads(*this)) {
        m->posisibaner = nama_dari(posisibanner);
        m->sizebaner = nama_dari(sizebanner);
        m->reqbanner();
    }
}

} // namespace kr
