#include "games/shopping/ar_blanja.h"

#include "core/rupiah.h"
#include "games/shopping/nota.h"
#include "games/shopping/tingkat.h"
#include "games/shopping/tumpukan.h"
#include "platform/controls/animation_player.h"
#include "platform/controls/button.h"
#include "platform/controls/graphic.h"
#include "platform/controls/label.h"
#include "platform/device/log.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_runtime.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <limits>

namespace kr {

namespace {

constexpr const char* modul = "ar_blanja";

void tulis(label* l, const std::string& teks) {
    if (l != nullptr) {
        l->text = teks;
    }
}

void tulis(const std::vector<label*>& baris, std::size_t kolom, const std::string& teks) {
    if (kolom < baris.size()) {
        tulis(baris[kolom], teks);
    }
}

// The object that holds a bill row: the parent of its goods label.
object* induk(const std::vector<label*>& baris) {
    return baris.empty() || baris[0] == nullptr ? nullptr : baris[0]->owner().parent();
}

void tampilkan(object* obj, bool tampil) {
    if (obj != nullptr) {
        obj->set_active(tampil);
    }
}

void ganti_gambar(object* obj, const std::vector<std::string>& gambar, std::int32_t k) {
    const auto i = static_cast<std::size_t>(k);
    if (obj == nullptr || i >= gambar.size()) {
        return;
    }
    if (auto* g = obj->get<image>()) {
        g->sprite = gambar[i];
    }
}

void putar_ulang(object* obj) {
    if (obj != nullptr) {
        if (auto* animasi = obj->get<animation_player>()) {
            animasi->play_again();
        }
    }
}

// The amount paid after adding, held within 32 bits whatever a script passes.
std::int32_t tambah_terbatas(std::int32_t uang, std::int64_t tambahan) {
    constexpr std::int64_t terkecil = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t terbesar = std::numeric_limits<std::int32_t>::max();
    const std::int64_t hasil = static_cast<std::int64_t>(uang) + tambahan;
    return static_cast<std::int32_t>(hasil < terkecil ? terkecil : (hasil > terbesar ? terbesar : hasil));
}

} // namespace

ar_blanja::ar_blanja()
    : alur_permainan(aturan_permainan{.bintang_saat_skor = false, .sembunyikan_kamera = true}) {
    soal_ini.permainan = "belanja";
}

void ar_blanja::start() {
    set_soal();
}

void ar_blanja::set_soal() {
    reset_uang();
    stop_routine(pengungkap_);
    tulis(tampil_jawaban, "???");
    // The bill panel holds the rows' holder, which holds the first row.
    if (object* baris1 = induk(soal1); baris1 != nullptr && baris1->parent() != nullptr) {
        putar_ulang(baris1->parent()->parent());
    }
    if (button* b = tombol()) {
        b->interactable = true;
    }
    putar_ulang(&owner());
    if (gameover_kondisi) {
        return;
    }
    terjawab += 1;
    mulai_soal(1, 1);
    const tingkat_belanja t = naik_tingkat({level_angka, level_uang, level_soal}, terjawab);
    level_angka = t.level_angka;
    level_uang = t.level_uang;
    level_soal = t.level_soal;
    const batas_nota batas = batas_tingkat(t);
    soal_susah(batas.uang_bawah, batas.uang_atas, batas.jumlah_bawah, batas.jumlah_atas);
}

void ar_blanja::soal_susah(float batas_uang_bawah, float batas_uang_atas, float batas_jumlah_bawah,
                           float batas_jumlah_atas) {
    random_source* acak = runtime().services().random;
    if (acak == nullptr) {
        log_line(modul, "the scene runs without a random source; no bill can be drawn");
        return;
    }
    const nota_belanja nota = buat_nota(
        *acak, {batas_uang_bawah, batas_uang_atas, batas_jumlah_bawah, batas_jumlah_atas}, level_soal);
    ganti_gambar(owner().child(0), karakter, nota.tokoh);
    ganti_gambar(feed_benar, feedbenar, nota.tokoh);
    ganti_gambar(feed_salah, feedsalah, nota.tokoh);
    const std::array<const std::vector<label*>*, 3> semua{&soal1, &soal2, &soal3};
    for (std::int32_t r = 0; r < nota.jumlah_baris; ++r) {
        const std::vector<label*>& baris = *semua[static_cast<std::size_t>(r)];
        const baris_nota& isi = nota.baris[static_cast<std::size_t>(r)];
        tulis(baris, 0, std::string(isi.barang));
        tulis(baris, 1, teks_rupiah(isi.harga));
        tulis(baris, 2, "x " + std::to_string(isi.jumlah));
    }
    tampilkan(induk(soal2), nota.jumlah_baris >= 2);
    tampilkan(induk(soal3), nota.jumlah_baris >= 3);
    kunci_jawaban = teks_rupiah(nota.total);
    total_nota_ = nota.total;
    soal_ini.jenis = "nota:" + std::to_string(nota.jumlah_baris);
    soal_ini.level = level_soal;
}

void ar_blanja::tambah_uang_ui(std::int32_t a) {
    // A banknote held up while the how-to-play panel covers the bill pays nothing.
    if (dijeda) {
        return;
    }
    std::int32_t nilai = 0;
    const char* awal = uang_terdeteksi.data();
    const char* akhir = awal + uang_terdeteksi.size();
    if (const auto [ujung, ec] = std::from_chars(awal, akhir, nilai); ec != std::errc() || ujung != akhir) {
        log_line(modul,
                 "uang_terdeteksi " + log_excerpt(uang_terdeteksi) + " is not a value; nothing is added");
        nilai = 0;
    }
    if (nilai > 0) {
        dibayar_.insert(dibayar_.end(), static_cast<std::size_t>(std::clamp(a, 0, 100)), nilai);
    }
    if (a == 1) {
        if (const object* templat = gambar_uang(uang_terdeteksi)) {
            taruh_di_tumpukan(*templat);
        }
        uang = tambah_terbatas(uang, nilai);
        start_routine(tambahuang(0.5f));
        return;
    }
    uang = tambah_terbatas(uang, static_cast<std::int64_t>(a) * nilai);
    start_routine(tambahuang(0.0f));
}

void ar_blanja::reset_uang() {
    uang = 0;
    dibayar_.clear();
    tulis(tampil_uang, "Rp0,-");
    bersihkan_tumpukan();
}

void ar_blanja::jawab(label* jawaban) {
    if (!tutup_soal()) {
        return;
    }
    if (button* b = tombol()) {
        b->interactable = false;
    }
    pengungkap_ = start_routine(tampiljawaban());
    const bool benar = jawaban != nullptr && jawaban->text == kunci_jawaban;
    soal_ini.pecahan.clear();
    if (benar) {
        for (const std::int32_t p : dibayar_) {
            if (std::find(soal_ini.pecahan.begin(), soal_ini.pecahan.end(), p) == soal_ini.pecahan.end()) {
                soal_ini.pecahan.push_back(p);
            }
        }
    } else {
        // Against the notes that pay the bill exactly: those paid less often than needed are what the
        // answer got wrong (all of them when none is short), those paid more often what it gave in their
        // place.
        std::int32_t sisa = total_nota_;
        for (auto it = pecahan_uang.rbegin(); it != pecahan_uang.rend(); ++it) {
            const std::int32_t perlu = sisa / *it;
            sisa %= *it;
            const auto dibayar = std::count(dibayar_.begin(), dibayar_.end(), *it);
            if (dibayar < perlu) {
                soal_ini.pecahan.push_back(*it);
            } else if (dibayar > perlu) {
                soal_ini.pecahan_salah.push_back(*it);
            }
        }
        if (soal_ini.pecahan.empty()) {
            soal_ini.pecahan = pecahan_untuk(total_nota_);
        }
        soal_ini.jawaban_salah = jawaban == nullptr ? std::string() : jawaban->text;
    }
    hasil_dinilai(benar);
}

routine ar_blanja::tambahuang(float delay) {
    if (button* b = tombol()) {
        b->interactable = false;
    }
    co_await wait(delay);
    if (uang <= 0) {
        reset_uang();
    } else {
        tulis(tampil_uang, teks_rupiah(uang));
    }
    // A bill already judged stays closed, however much is paid after it.
    if (button* b = tombol(); b != nullptr && !sudah_dinilai) {
        b->interactable = true;
    }
}

routine ar_blanja::tampiljawaban() {
    co_await wait(0.2);
    tulis(tampil_jawaban, kunci_jawaban);
}

button* ar_blanja::tombol() const {
    return tombol_jawab == nullptr ? nullptr : tombol_jawab->get<button>();
}

std::array<std::pair<const char*, object*>, 7> ar_blanja::gambar_semua() const {
    return {{{"1000", seribu},
             {"2000", duaribu},
             {"5000", limaribu},
             {"10000", sepuluhribu},
             {"20000", duapuluhribu},
             {"50000", limapuluhribu},
             {"100000", seratusribu}}};
}

object* ar_blanja::gambar_uang(const std::string& nilai) const {
    for (const auto& [teks, templat] : gambar_semua()) {
        if (nilai == teks) {
            return templat;
        }
    }
    return nullptr;
}

object* ar_blanja::kanvas() const {
    return runtime().find("Canvas");
}

bool ar_blanja::gambar_terbayar(const object& anak) const {
    for (const auto& [teks, templat] : gambar_semua()) {
        if (templat != nullptr && anak.name() == templat->name() + "(Clone)") {
            return true;
        }
    }
    return false;
}

void ar_blanja::taruh_di_tumpukan(const object& templat) {
    object* tempat = kanvas();
    if (tempat == nullptr) {
        return;
    }
    std::size_t sudah = 0;
    for (std::size_t i = 0; i < tempat->child_count(); ++i) {
        const object& anak = *tempat->child(i);
        if (!anak.destroy_pending() && gambar_terbayar(anak)) {
            ++sudah;
        }
    }
    object* gambar = runtime().clone(templat, tempat);
    if (rect_transform* r = gambar->rect()) {
        const vec2 geser = geser_tumpukan(sudah);
        r->anchored_position.x += geser.x;
        r->anchored_position.y += geser.y;
    }
}

// The pictures of a payment go when it starts over and when the next question comes.
void ar_blanja::bersihkan_tumpukan() {
    object* tempat = kanvas();
    if (tempat == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < tempat->child_count(); ++i) {
        object& anak = *tempat->child(i);
        if (gambar_terbayar(anak)) {
            runtime().destroy(anak);
        }
    }
}

} // namespace kr
