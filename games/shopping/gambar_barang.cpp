#include "games/shopping/gambar_barang.h"

#include "core/rupiah.h"
#include "platform/controls/graphic.h"
#include "platform/controls/label.h"
#include "platform/scene/object.h"

namespace kr {

std::optional<std::string> nama_gambar_barang(std::string_view barang) {
    for (std::size_t i = 0; i < daftar_barang.size(); ++i) {
        if (daftar_barang[i] != barang) {
            continue;
        }
        std::string nama = "barang_" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "_";
        for (const char c : barang) {
            nama.push_back(c == ' ' ? '_' : static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
        }
        return nama;
    }
    return std::nullopt;
}

void gambar_barang::update() {
    if (nama == nullptr || nama->text == ditampilkan_) {
        return;
    }
    ditampilkan_ = nama->text;
    if (auto* g = owner().get<image>()) {
        if (const std::optional<std::string> berkas = nama_gambar_barang(ditampilkan_)) {
            g->sprite = *berkas;
        }
    }
}

} // namespace kr
