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
#include "scores/tabel_skor.h"
#include "scores/tampilkan.h"
#include "scores/user.h"

#include <charconv>
#include <optional>
#include <string>
#include <vector>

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
constexpr const char* pesan_terbaik_baru = "Hebat, ini skor terbaik barumu!";
constexpr const char* pesan_terbaik_tetap = "Skor terbaikmu tetap ";
// A conditional write that keeps meeting a newer record gives up after this many tries.
constexpr int percobaan_terbanyak = 8;

std::optional<std::int32_t> bilangan_bulat(const std::string& teks) {
    std::int32_t nilai = 0;
    const char* akhir = teks.data() + teks.size();
    const auto [ptr, ec] = std::from_chars(teks.data(), akhir, nilai);
    if (teks.empty() || ec != std::errc() || ptr != akhir) {
        return std::nullopt;
    }
    return nilai;
}

// What a record read says: whether it is a record at all (only a JSON object counts: "null", no
// record, and anything else do not), and its score when it can be shown.
struct rekaman_lama {
    bool ada = false;
    std::optional<std::int32_t> skor;
};

rekaman_lama baca_lama(std::string isi) {
    const json_read_result baca = read_json(std::move(isi));
    if (!baca.ok() || !baca.document().root().is_object()) {
        return {};
    }
    const std::optional<catatan_skor> c = baca_rekaman(baca.document().root());
    return {true, c ? std::optional<std::int32_t>(c->userScore) : std::nullopt};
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

// One save in flight. It holds its own name, score and address, so that a second press with another name
// cannot redirect it, and the services it needs, so that it does not need the screen.
struct simpan_skor::kiriman {
    handle<simpan_skor> layar;
    http_client* http = nullptr;
    settings_store* setelan = nullptr;
    std::string alamat;
    std::string nama;
    std::string isi;
    std::int32_t skor = 0;
    bool nama_baru = false;

    void gagal(const std::string& pesan) const {
        if (simpan_skor* s = layar.get()) {
            s->gagal(pesan);
        }
    }
};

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
    // The child's answers from now on are kept under the name they save scores under.
    if (settings_store* tulis_setelan = runtime().services().settings) {
        tulis_setelan->write_text(kunci_setelan::nama_pemain, nama);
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
    kiriman k;
    k.layar = handle_of(*this);
    k.http = runtime().services().http;
    k.setelan = runtime().services().settings;
    k.alamat = alamat_rekaman(runtime().services().score_url, nama_game, rekaman.userName);
    k.nama = rekaman.userName;
    k.isi = rekaman.json();
    k.skor = rekaman.userScore;
    k.nama_baru = nama_baru;
    // Owned by the runtime: a save that has begun ends even when the child leaves the screen meanwhile.
    runtime().routines().start(simpan(std::move(k)), nullptr);
}

routine simpan_skor::simpan(kiriman k) {
    if (k.http == nullptr) {
        k.gagal(pesan_gagal);
        co_return;
    }
    // The record as last seen: read first, then as a 412 of a conditional write hands it over.
    std::vector<std::string> minta_etag{"X-Firebase-ETag: true"};
    http_result rekaman = co_await k.http->send("GET", k.alamat, {}, std::move(minta_etag));
    // A failed read of a new name (no network, an error status) goes on to the write, which then fails in
    // turn. A known name is not written unread: its record may hold a higher score.
    if (!rekaman.ok && !k.nama_baru) {
        k.gagal(pesan_gagal);
        co_return;
    }
    bool terbaca = rekaman.ok;
    for (int percobaan = 1;; ++percobaan) {
        if (terbaca) {
            const rekaman_lama lama = baca_lama(std::move(rekaman.body));
            if (k.nama_baru && lama.ada) {
                k.gagal(pesan_nama_dipakai);
                co_return;
            }
            if (lama.skor && *lama.skor >= k.skor) {
                if (simpan_skor* s = k.layar.get()) {
                    s->bukan_terbaik(*lama.skor);
                }
                co_return;
            }
        }
        // With the ETag of the record read, the write is made only if nobody has written the record since;
        // otherwise the server answers 412 with the newer record, which is compared again.
        const bool bersyarat = terbaca && !rekaman.etag.empty();
        std::vector<std::string> kepala;
        if (bersyarat) {
            kepala.push_back("if-match: " + rekaman.etag);
        }
        http_result tulis = co_await k.http->send("PUT", k.alamat, k.isi, std::move(kepala));
        if (tulis.ok) {
            if (k.nama_baru && k.setelan != nullptr) {
                tambah_riwayat(*k.setelan, k.nama);
            }
            if (simpan_skor* s = k.layar.get()) {
                s->tersimpan();
            }
            co_return;
        }
        if (tulis.status != 412 || !bersyarat || percobaan >= percobaan_terbanyak) {
            k.gagal(pesan_gagal);
            co_return;
        }
        rekaman = std::move(tulis);
        terbaca = true;
    }
}

void simpan_skor::hentikan_batas_waktu() {
    for (routine_handle h : batas_waktu_) {
        stop_routine(h);
    }
    batas_waktu_.clear();
}

void simpan_skor::tersimpan() {
    // A time-out message already shown stays: the notice tells that the late save went through.
    if (notifikasi != nullptr && notifikasi->text.empty()) {
        notifikasi->text = pesan_terbaik_baru;
    }
    tampilkan(notifikasi_berhasil, true);
    tampilkan(progress, false);
    if (tombol_simpan_skor != nullptr) {
        tombol_simpan_skor->interactable = false;
    }
    hentikan_batas_waktu();
}

void simpan_skor::bukan_terbaik(std::int32_t terbaik) {
    if (notifikasi != nullptr) {
        notifikasi->text = pesan_terbaik_tetap + std::to_string(terbaik);
    }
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
