#include "scores/simpan_skor.h"

#include "core/kunci_setelan.h"
#include "platform/controls/button.h"
#include "platform/controls/label.h"
#include "platform/json/json_value.h"
#include "platform/net/http_client.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_runtime.h"
#include "platform/settings/settings_store.h"
#include "scores/alamat_skor.h"
#include "scores/tampilkan.h"
#include "scores/user.h"

#include <charconv>
#include <optional>

namespace kr {

namespace {

constexpr const char* pesan_nama_kosong = "Nama tidak boleh kosong";
constexpr const char* pesan_nama_dipakai =
    "Nama tidak tersedia / telah digunakan oleh orang lain, silahkan gunakan "
    "nama anda sebelumnya atau buat nama baru";
constexpr const char* pesan_gagal =
    "Gagal menyimpan skor\npastikan anda memiliki koneksi internet untuk menyimpan "
    "skor";
constexpr const char* pesan_lambat =
    "Gagal menyimpan skor\nInternet anda mungkin tidak stabil, silahkan periksa "
    "koneksi internet anda";

std::optional<std::int32_t> bilangan_bulat(const std::string& teks) {
    std::int32_t nilai = 0;
    const char* akhir = teks.data() + teks.size();
    const auto [ptr, ec] = std::from_chars(teks.data(), akhir, nilai);
    if (teks.empty() || ec != std::errc() || ptr != akhir) {
        return std::nullopt;
    }
    return nilai;
}

// Only a JSON object counts as a record: "null" (no record) and anything else do not.
bool adalah_rekaman(std::string isi) {
    const json_read_result baca = read_json(std::move(isi));
    return baca.ok() && baca.document().root().is_object();
}

// Appends a name after its first successful save. A name already in the history (two presses of the save
// button with the same new name) is not listed twice.
void tambah_riwayat(settings_store& setelan, const std::string& nama) {
    const std::int32_t jumlah = setelan.read_int(kunci_setelan::jml_nama);
    for (std::int32_t i = 0; i < jumlah; ++i) {
        if (setelan.read_text(kunci_setelan::nama(i)) == nama) {
            return;
        }
    }
    setelan.write_text(kunci_setelan::nama(jumlah), nama);
    setelan.write_int(kunci_setelan::jml_nama, jumlah + 1);
}

} // namespace

std::int32_t simpan_skor::jumlah_riwayat() const {
    const settings_store* setelan = runtime().services().settings;
    return setelan == nullptr ? 0 : setelan->read_int(kunci_setelan::jml_nama);
}

void simpan_skor::set_history() {
    if (parent_history == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < parent_history->child_count(); ++i) {
        parent_history->child(i)->set_active(false);
    }
    const settings_store* setelan = runtime().services().settings;
    const std::int32_t jumlah = jumlah_riwayat();
    for (std::int32_t i = 0; i < jumlah && static_cast<std::size_t>(i) < parent_history->child_count(); ++i) {
        object* slot = parent_history->child(static_cast<std::size_t>(i));
        slot->set_active(true);
        label* tulisan = slot->child(0) == nullptr ? nullptr : slot->child(0)->get<label>();
        if (tulisan != nullptr) {
            tulisan->text = setelan->read_text(kunci_setelan::nama(i));
        }
    }
}

void simpan_skor::select_name(label* nama) {
    if (nama != nullptr && input_nama != nullptr) {
        input_nama->set_text(nama->text);
    }
}

void simpan_skor::save_score() {
    if (notifikasi != nullptr) {
        notifikasi->text.clear();
    }
    const std::string nama = input_nama == nullptr ? std::string() : input_nama->text;
    if (nama.empty()) {
        if (notifikasi != nullptr) {
            notifikasi->text = pesan_nama_kosong;
        }
        return;
    }
    bool dikenal = false;
    const settings_store* setelan = runtime().services().settings;
    const std::int32_t jumlah = jumlah_riwayat();
    for (std::int32_t i = 0; i < jumlah && !dikenal; ++i) {
        dikenal = setelan->read_text(kunci_setelan::nama(i)) == nama;
    }
    const std::optional<std::int32_t> skor =
        bilangan_bulat(skor_akhir == nullptr ? std::string() : skor_akhir->text);
    if (!skor) {
        return;
    }
    if (dikenal) {
        update_score(nama, *skor);
    } else {
        add_score(nama, *skor);
    }
}

void simpan_skor::update_score(const std::string& nama, std::int32_t skor) {
    kirim(nama, skor, false);
}

void simpan_skor::add_score(const std::string& nama, std::int32_t skor) {
    kirim(nama, skor, true);
}

void simpan_skor::kirim(const std::string& nama, std::int32_t skor, bool nama_baru) {
    playerName = nama;
    playerScore = skor;
    tampilkan(progress, true);
    const User rekaman;
    batas_waktu_.push_back(start_routine(batas_waktu()));
    start_routine(simpan(alamat_rekaman(runtime().services().score_url, nama_game, rekaman.userName),
                         rekaman.userName, rekaman.json(), nama_baru));
}

// One save: it holds its own address, name and record, so that a second press with another name cannot
// redirect it. It stops with the screen, and its requests are abandoned then.
routine simpan_skor::simpan(std::string alamat, std::string nama, std::string isi, bool nama_baru) {
    http_client* http = runtime().services().http;
    if (http == nullptr) {
        gagal(pesan_gagal);
        co_return;
    }
    if (nama_baru) {
        // A failed look-up (no network, an error status) goes on to the write, which then fails in turn.
        http_result cek = co_await http->get(alamat);
        if (cek.ok && adalah_rekaman(std::move(cek.body))) {
            gagal(pesan_nama_dipakai);
            co_return;
        }
    }
    const http_result tulis = co_await http->put(alamat, std::move(isi));
    if (!tulis.ok) {
        gagal(pesan_gagal);
        co_return;
    }
    if (settings_store* setelan = runtime().services().settings; nama_baru && setelan != nullptr) {
        tambah_riwayat(*setelan, nama);
    }
    tersimpan();
}

void simpan_skor::hentikan_batas_waktu() {
    for (routine_handle h : batas_waktu_) {
        stop_routine(h);
    }
    batas_waktu_.clear();
}

void simpan_skor::tersimpan() {
    tampilkan(notifikasi_berhasil, true);
    tampilkan(progress, false);
    if (tombol_simpan_skor != nullptr) {
        tombol_simpan_skor->interactable = false;
    }
    hentikan_batas_waktu();
}

void simpan_skor::gagal(const std::string& pesan) {
    if (notifikasi != nullptr) {
        notifikasi->text = pesan;
    }
    tampilkan(progress, false);
    hentikan_batas_waktu();
}

routine simpan_skor::batas_waktu() {
    co_await wait(10);
    if (notifikasi != nullptr) {
        notifikasi->text = pesan_lambat;
    }
    tampilkan(progress, false);
}

} // namespace kr
