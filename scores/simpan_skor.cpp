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

bool sukses(int status) {
    return status >= 200 && status <= 299;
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
// cannot redirect it, and it outlives the screen.
struct simpan_skor::kiriman {
    simpan_skor* penyimpan = nullptr;
    std::weak_ptr<bool> hidup;
    http_client* http = nullptr;
    settings_store* setelan = nullptr;
    std::string alamat;
    std::string nama;
    std::string isi;
    std::int32_t skor = 0;
    bool nama_baru = false;
    int percobaan = 0;

    // The saver, while its screen still exists.
    simpan_skor* layar() const { return hidup.expired() ? nullptr : penyimpan; }
};

simpan_skor::simpan_skor() : hidup_(std::make_shared<bool>(true)) {}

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

std::shared_ptr<simpan_skor::kiriman> simpan_skor::siapkan(const std::string& nama, std::int32_t skor,
                                                           bool nama_baru) {
    playerName = nama;
    playerScore = skor;
    tampilkan(progress, true);
    const User rekaman;
    start_routine(batas_waktu());
    auto k = std::make_shared<kiriman>();
    k->penyimpan = this;
    k->hidup = hidup_;
    k->http = runtime().services().http;
    k->setelan = runtime().services().settings;
    k->alamat = alamat_rekaman(runtime().services().score_url, nama_game, rekaman.userName);
    k->nama = rekaman.userName;
    k->isi = rekaman.json();
    k->skor = rekaman.userScore;
    k->nama_baru = nama_baru;
    return k;
}

void simpan_skor::update_score(const std::string& nama, std::int32_t skor) {
    baca_dulu(siapkan(nama, skor, false));
}

void simpan_skor::add_score(const std::string& nama, std::int32_t skor) {
    baca_dulu(siapkan(nama, skor, true));
}

void simpan_skor::baca_dulu(const std::shared_ptr<kiriman>& k) {
    if (k->http == nullptr) {
        tulis(k, {});
        return;
    }
    // A failed read of a new name (no network, an error status) goes on to the write, which then fails in
    // turn. A known name is not written unread: its record may hold a higher score.
    auto gagal_baca = [k](std::string) {
        if (k->nama_baru) {
            tulis(k, {});
        } else if (simpan_skor* s = k->layar()) {
            s->gagal(pesan_gagal);
        }
    };
    k->http->send(
        "GET", k->alamat, {}, {"X-Firebase-ETag: true"},
        [k, gagal_baca](http_client::answer a) {
            if (sukses(a.status)) {
                bandingkan(k, std::move(a.body), a.etag);
            } else {
                gagal_baca("HTTP " + std::to_string(a.status));
            }
        },
        gagal_baca);
}

void simpan_skor::bandingkan(const std::shared_ptr<kiriman>& k, std::string isi, const std::string& etag) {
    const rekaman_lama lama = baca_lama(std::move(isi));
    if (k->nama_baru && lama.ada) {
        if (simpan_skor* s = k->layar()) {
            s->gagal(pesan_nama_dipakai);
        }
    } else if (lama.skor && *lama.skor >= k->skor) {
        if (simpan_skor* s = k->layar()) {
            s->bukan_terbaik(*lama.skor);
        }
    } else {
        tulis(k, etag);
    }
}

void simpan_skor::tulis(const std::shared_ptr<kiriman>& k, const std::string& etag) {
    auto gagal_tulis = [k](std::string) {
        if (simpan_skor* s = k->layar()) {
            s->gagal(pesan_gagal);
        }
    };
    if (k->http == nullptr) {
        gagal_tulis({});
        return;
    }
    // With the ETag of the record read, the write is made only if nobody has written the record since;
    // otherwise the server answers 412 with the newer record, which is compared again.
    std::vector<std::string> kepala;
    if (!etag.empty()) {
        kepala.push_back("if-match: " + etag);
    }
    k->http->send(
        "PUT", k->alamat, k->isi, std::move(kepala),
        [k, gagal_tulis, bersyarat = !etag.empty()](http_client::answer a) {
            if (sukses(a.status)) {
                if (k->nama_baru && k->setelan != nullptr) {
                    tambah_riwayat(*k->setelan, k->nama);
                }
                if (simpan_skor* s = k->layar()) {
                    s->tersimpan();
                }
            } else if (a.status == 412 && bersyarat && ++k->percobaan < percobaan_terbanyak) {
                bandingkan(k, std::move(a.body), a.etag);
            } else {
                gagal_tulis({});
            }
        },
        gagal_tulis);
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
    stop_all_routines();
}

void simpan_skor::bukan_terbaik(std::int32_t terbaik) {
    if (notifikasi != nullptr) {
        notifikasi->text = pesan_terbaik_tetap + std::to_string(terbaik);
    }
    tampilkan(progress, false);
    if (tombol_simpan_skor != nullptr) {
        tombol_simpan_skor->interactable = false;
    }
    stop_all_routines();
}

void simpan_skor::gagal(const std::string& pesan) {
    if (notifikasi != nullptr) {
        notifikasi->text = pesan;
    }
    tampilkan(progress, false);
    stop_all_routines();
}

routine simpan_skor::batas_waktu() {
    co_await wait(10);
    if (notifikasi != nullptr) {
        notifikasi->text = pesan_lambat;
    }
    tampilkan(progress, false);
}

} // namespace kr
