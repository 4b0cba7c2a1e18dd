#include "reference/mata_uang.h"

#include "core/teks.h"
#include "platform/controls/label.h"
#include "platform/device/log.h"
#include "platform/device/resources.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_runtime.h"
#include "reference/teks_tabel.h"

#include <optional>
#include <string>

namespace kr {

namespace {

constexpr const char* modul = "mata_uang";
constexpr std::size_t kolom_cari = 3;

// Whether one of the first three cells of a row holds `dicari` (already in lower case).
bool baris_cocok(const object& baris, const std::string& dicari) {
    for (std::size_t j = 0; j < kolom_cari; ++j) {
        const object* sel = baris.child(j);
        const label* teks = sel == nullptr ? nullptr : sel->get<label>();
        if (teks != nullptr && huruf_kecil(teks->text).find(dicari) != std::string::npos) {
            return true;
        }
    }
    return false;
}

} // namespace

void mata_uang::start() {
    buat_baris();
}

void mata_uang::buat_baris() {
    if (masterline == nullptr || parent == nullptr) {
        log_line(modul, "the scene gives no template row or no container for the rows");
        return;
    }
    const resources* assets = runtime().services().assets;
    const std::optional<std::string> isi = assets == nullptr ? std::nullopt : assets->read_text("mata_uang");
    if (!isi) {
        log_line(modul, "cannot read the currency file mata_uang.txt; the list stays empty");
        if (pesan != nullptr) {
            pesan->text = "Maaf, daftar mata uang belum bisa dibuka.";
            pesan->owner().set_active(true);
        }
        return;
    }
    std::size_t nomor = 0;
    for (const std::string_view baris : pisah(*isi, '\n')) {
        ++nomor;
        object* salinan = runtime().clone(*masterline, parent);
        salinan->set_name("line (" + std::to_string(nomor) + ")");
        // The template holds as many cells as the longest line; the cells after a short line's last one
        // keep the template's text, and a cell the template lacks has nowhere to go.
        const std::vector<std::string_view> sel = pisah(baris, ';');
        for (std::size_t j = 0; j < sel.size() && j < salinan->child_count(); ++j) {
            if (label* teks = salinan->child(j)->get<label>()) {
                teks->text = std::string(sel[j]);
            }
        }
    }
}

void mata_uang::search(input_field* masukan) {
    if (parent == nullptr || masukan == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < parent->child_count(); ++i) {
        parent->child(i)->set_active(false);
    }
    const std::string dicari = huruf_kecil(masukan->text);
    for (std::size_t i = 0; i < parent->child_count(); ++i) {
        object& baris = *parent->child(i);
        if (baris_cocok(baris, dicari)) {
            baris.set_active(true);
        }
    }
}

void mata_uang::reset(input_field* masukan) {
    if (parent != nullptr) {
        for (std::size_t i = 0; i < parent->child_count(); ++i) {
            parent->child(i)->set_active(true);
        }
    }
    if (masukan != nullptr) {
        masukan->set_text("");
    }
}

} // namespace kr
