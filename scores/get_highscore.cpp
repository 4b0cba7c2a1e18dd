#include "scores/get_highscore.h"

#include "platform/controls/label.h"
#include "platform/net/http_client.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_runtime.h"
#include "scores/alamat_skor.h"
#include "scores/tampilkan.h"

#include <algorithm>

namespace kr {

namespace {

constexpr const char* pesan_gagal = "Gagal memuat data, pastikan anda memiliki koneksi internet";
constexpr const char* pesan_lambat =
    "Gagal memuat data, Internet anda mungkin tidak stabil, silahkan periksa koneksi internet anda";
constexpr const char* pesan_kosong = "Belum ada nilai tertinggi, mainkan dan menjadi yang pertama";

void isi_label(object* baris, std::size_t anak, const std::string& teks) {
    object* tempat = baris->child(anak);
    if (label* l = tempat == nullptr ? nullptr : tempat->get<label>()) {
        l->text = teks;
    }
}

} // namespace

void get_highscore::on_enable() {
    kosongkan();
    tampilkan(progress, true);
    muat_ = {};
    batas_ = start_routine(batas_waktu());
    start_routine(dengarkan());
}

void get_highscore::kosongkan() {
    clear();
    if (notifikasi != nullptr) {
        notifikasi->owner().set_active(false);
    }
    tampilkan(tombol_refresh, false);
    tampilkan(tombol_main, false);
}

routine get_highscore::dengarkan() {
    http_client* http = runtime().services().http;
    if (http == nullptr) {
        muat_ = start_routine(get_data());
        co_return;
    }
    std::unique_ptr<http_stream_reader> aliran =
        http->stream(alamat_teratas(runtime().services().score_url, data_highscore, baris_terbanyak),
                     {"Accept: text/event-stream"});
    std::string sisa;
    for (;;) {
        http_piece bagian = co_await aliran->next();
        if (bagian.ended) {
            // No stream (an older server, a database without streaming): the rows are read once. One
            // that ended leaves them as last read.
            if (!muat_) {
                muat_ = start_routine(get_data());
            }
            co_return;
        }
        sisa += bagian.data;
        bool berubah = false;
        // Events end with a blank line; a keep-alive changes nothing.
        for (std::size_t akhir = sisa.find("\n\n"); akhir != std::string::npos; akhir = sisa.find("\n\n")) {
            const std::string_view peristiwa(sisa.data(), akhir);
            berubah = berubah || peristiwa.starts_with("event: put") || peristiwa.starts_with("event: patch");
            sisa.erase(0, akhir + 2);
        }
        if (berubah) {
            // The first value starts the first load; each change after it loads again.
            stop_routine(muat_);
            muat_ = start_routine(get_data());
        }
    }
}

void get_highscore::clear() {
    if (content == nullptr) {
        return;
    }
    // Destruction waits for the end of the frame, so the count stays and every index is reached.
    for (std::size_t i = 0; i < content->child_count(); ++i) {
        runtime().destroy(*content->child(i));
    }
}

routine get_highscore::get_data() {
    // Hiding the panel stops this routine and abandons its request with it: a late table adds nothing.
    http_client* http = runtime().services().http;
    const std::string& dasar = runtime().services().score_url;
    http_result jawaban;
    // First only the best records, through the table's index. The records of the lowest score among
    // them may be more than fit: those the whole table would show first (the first keys) are asked for
    // then, so that equal scores end the list as in a read of the whole table.
    catatan_terpilih terpilih;
    if (http != nullptr) {
        jawaban = co_await http->get(alamat_teratas(dasar, data_highscore, baris_terbanyak));
    }
    bool dijawab = jawaban.ok && terpilih.baca(std::move(jawaban.body));
    if (dijawab && terpilih.jumlah() == baris_terbanyak) {
        jawaban = co_await http->get(
            alamat_mulai_skor(dasar, data_highscore, terpilih.skor_terendah(), baris_terbanyak));
        dijawab = jawaban.ok && terpilih.baca(std::move(jawaban.body));
    }
    // No record to show: an empty table, or one whose records cannot be shown, is read whole, which
    // tells the two apart as before.
    kosongkan();
    if (dijawab && terpilih.jumlah() > 0) {
        terbaik_ = skor_terbaik(baris_terbanyak);
        terpilih.serahkan(terbaik_);
        Sorting();
    } else {
        // A server that refuses the query (no index for it, an older server): the whole table too.
        if (http != nullptr) {
            jawaban = co_await http->get(alamat_tabel(dasar, data_highscore));
        }
        kosongkan();
        if (!jawaban.ok) {
            pesan(pesan_gagal);
            tampilkan(tombol_refresh, true);
        } else if (jawaban.body != "null") {
            Processjson(std::move(jawaban.body));
        } else {
            pesan(pesan_kosong);
            tampilkan(tombol_main, true);
        }
    }
    stop_routine(batas_);
    tampilkan(progress, false);
}

void get_highscore::Processjson(std::string text) {
    // The panel takes the best records only once the whole body has been read: a body found broken
    // partway shows the loading failure, not the rows of its first part.
    skor_terbaik terbaik(baris_terbanyak);
    if (baca_catatan(
            std::move(text), [&terbaik](const catatan_skor& c) { terbaik.tambah(c); },
            [&] { terbaik = skor_terbaik(baris_terbanyak); })) {
        terbaik_ = std::move(terbaik);
        Sorting();
        return;
    }
    pesan(pesan_gagal);
    tampilkan(tombol_refresh, true);
}

void get_highscore::Sorting() {
    users.clear();
    scores.clear();
    for (const skor_tersimpan& c : terbaik_.hasil()) {
        users.emplace_back(c.userName);
        scores.push_back(c.userScore);
    }
    terbaik_ = skor_terbaik(baris_terbanyak);
    data_view();
}

void get_highscore::data_view() {
    if (users.empty()) {
        pesan(pesan_kosong);
        tampilkan(tombol_main, true);
        tampilkan(tombol_refresh, true);
        return;
    }
    if (content == nullptr) {
        return;
    }
    const std::size_t jumlah = std::min({users.size(), scores.size(), baris_terbanyak});
    for (std::size_t i = 0; i < jumlah; ++i) {
        const object* asal = i == 0 ? high_template : templat;
        if (asal == nullptr) {
            return;
        }
        object* baris = runtime().clone(*asal, content);
        isi_label(baris, 0, users[i]);
        isi_label(baris, 1, std::to_string(scores[i]));
    }
}

void get_highscore::pesan(const char* teks) {
    if (notifikasi != nullptr) {
        notifikasi->owner().set_active(true);
        notifikasi->text = teks;
    }
}

routine get_highscore::batas_waktu() {
    co_await wait(10);
    pesan(pesan_lambat);
    tampilkan(progress, false);
    tampilkan(tombol_refresh, true);
}

} // namespace kr
