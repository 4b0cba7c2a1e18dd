#include "reference/mata_uang.h"

#include "core/teks.h"
#include "platform/controls/label.h"
#include "platform/device/log.h"
#include "platform/device/resources.h"
#include "platform/json/json_writer.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_runtime.h"
#include "platform/text/case_folding.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace kr {

namespace {

constexpr const char* modul = "mata_uang";
constexpr std::size_t kolom_cari = 3;
// The log names this many faulty lines one by one; after them it only counts.
constexpr std::size_t keluhan_terbanyak = 5;

std::string nama_berkas() {
    return "mata_uang.txt";
}

// Whether a line is text a reader can read: UTF-8 without control characters, except tabs and the
// carriage return that may end it.
bool bisa_dibaca(std::string_view baris) {
    if (baris.ends_with('\r')) {
        baris.remove_suffix(1);
    }
    return is_valid_utf8(baris) && std::none_of(baris.begin(), baris.end(), [](char c) {
               const auto b = static_cast<unsigned char>(c);
               return (b < 0x20 && b != '\t') || b == 0x7F;
           });
}

// Whether one of the first three cells of a row holds `dicari` (already folded); `lipat` is room for
// the folded cells.
bool baris_cocok(const object& baris, const std::string& dicari, std::string& lipat) {
    for (std::size_t j = 0; j < kolom_cari; ++j) {
        const object* sel = baris.child(j);
        const label* teks = sel == nullptr ? nullptr : sel->get<label>();
        if (teks == nullptr) {
            continue;
        }
        fold_case(teks->text, lipat);
        if (lipat.find(dicari) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// A line of the file that becomes a row.
struct baris_berkas {
    std::size_t nomor;
    std::vector<std::string_view> sel;
};

// The log lines about a faulty file: the first few faults by line, then only their number.
class catatan_berkas {
  public:
    void keluh(std::size_t nomor, const std::string& apa) {
        if (++keluhan_ <= keluhan_terbanyak) {
            log_line(modul, nama_berkas() + " line " + std::to_string(nomor) + " " + apa);
        }
    }
    std::size_t keluhan() const { return keluhan_; }

  private:
    std::size_t keluhan_ = 0;
};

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
        log_line(modul, "cannot read the currency file " + nama_berkas() + "; the list stays empty");
        tampilkan_pesan();
        return;
    }
    // The template holds as many cells as the longest line; the cells after a short line's last one keep
    // the template's text, and a cell the template lacks has nowhere to go.
    const std::size_t sel_templat = masterline->child_count();
    std::vector<baris_berkas> terbaca;
    catatan_berkas catatan;
    std::size_t nomor = 0;
    std::size_t ditinggal = 0;
    bool terpotong = false;
    for (const std::string_view baris : pisah(*isi, '\n')) {
        ++nomor;
        if (!bisa_dibaca(baris)) {
            catatan.keluh(nomor, "is not readable text (not UTF-8, or control characters); it is left out");
            ++ditinggal;
            continue;
        }
        if (terbaca.size() == baris_terbanyak) {
            terpotong = true;
            break;
        }
        std::vector<std::string_view> sel = pisah(baris, ';');
        if (sel.size() > sel_templat) {
            catatan.keluh(nomor, "has " + std::to_string(sel.size()) + " cells; the row shows the first " +
                                     std::to_string(sel_templat));
            sel.resize(sel_templat);
        }
        terbaca.push_back({nomor, std::move(sel)});
    }
    if (catatan.keluhan() > keluhan_terbanyak) {
        log_line(modul, nama_berkas() + " has " + std::to_string(catatan.keluhan() - keluhan_terbanyak) +
                            " more faulty lines");
    }
    if (ditinggal > 0) {
        log_line(modul, nama_berkas() + ": " + std::to_string(ditinggal) +
                            " lines are not readable text and are left out; the list shows the " +
                            std::to_string(terbaca.size()) + " that are");
    }
    if (terpotong) {
        log_line(modul, nama_berkas() + " holds more than " + std::to_string(baris_terbanyak) +
                            " lines; the list shows the first " + std::to_string(baris_terbanyak));
    }
    if (terbaca.empty()) {
        tampilkan_pesan();
        return;
    }
    const std::vector<object*> salinan = runtime().clone_many(*masterline, parent, terbaca.size());
    for (std::size_t i = 0; i < terbaca.size(); ++i) {
        object& baris = *salinan[i];
        baris.set_name("line (" + std::to_string(terbaca[i].nomor) + ")");
        for (std::size_t j = 0; j < terbaca[i].sel.size(); ++j) {
            if (label* teks = baris.child(j)->get<label>()) {
                teks->text = std::string(terbaca[i].sel[j]);
            }
        }
    }
}

void mata_uang::tampilkan_pesan() {
    if (pesan != nullptr) {
        pesan->text = "Maaf, daftar mata uang belum bisa dibuka.";
        pesan->owner().set_active(true);
    }
}

void mata_uang::search(input_field* masukan) {
    if (parent == nullptr || masukan == nullptr) {
        return;
    }
    // Every row ends up shown or hidden by the search alone, so each is switched once: a row that stays
    // shown is not hidden and shown again.
    const std::string dicari = fold_case(masukan->text);
    std::string lipat;
    for (std::size_t i = 0; i < parent->child_count(); ++i) {
        object& baris = *parent->child(i);
        baris.set_active(baris_cocok(baris, dicari, lipat));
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
