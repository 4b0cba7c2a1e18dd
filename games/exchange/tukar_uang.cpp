#include "games/exchange/tukar_uang.h"

#include "core/rupiah.h"
#include "games/exchange/drag_uang.h"
#include "games/exchange/nilai_jawaban.h"
#include "games/exchange/soal_penukaran.h"
#include "platform/controls/animation_player.h"
#include "platform/controls/graphic.h"
#include "platform/device/log.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_runtime.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string_view>
#include <utility>

namespace kr {

namespace {

constexpr std::int32_t detik_per_soal = 41;

// Loose notes (held from a pile, or on their way back) carry their template's name and this ending.
constexpr std::array<std::string_view, 10> nama_salinan{
    "100000(Clone)", "50000(Clone)", "20000(Clone)", "10000(Clone)", "5000(Clone)",
    "2000(Clone)",   "1000(Clone)",  "500(Clone)",   "200(Clone)",   "100(Clone)"};

std::int32_t angka_dari_nama(std::string_view nama) {
    std::int32_t nilai = 0;
    std::from_chars(nama.data(), nama.data() + nama.size(), nilai);
    return nilai;
}

void ganti_gambar(object* obj, const std::vector<std::string>& gambar, std::size_t k) {
    if (obj == nullptr || k >= gambar.size()) {
        return;
    }
    if (auto* img = obj->get<image>()) {
        img->sprite = gambar[k];
    }
}

void putar_ulang(object* obj) {
    if (obj == nullptr) {
        return;
    }
    if (auto* anim = obj->get<animation_player>()) {
        anim->play_again();
    }
}

// Every active object of that name that is not already on its way out, depth first.
void hancurkan_semua(scene_runtime& rt, object& o, std::string_view nama) {
    if (!o.active_self()) {
        return;
    }
    if (o.name() == nama && !o.destroy_pending()) {
        rt.destroy(o);
        return;
    }
    for (std::size_t i = 0; i < o.child_count(); ++i) {
        hancurkan_semua(rt, *o.child(i), nama);
    }
}

} // namespace

void tukar_uang::set_soal() {
    if (tampil_total_uang != nullptr) {
        tampil_total_uang->text = "????";
    }
    reset_jml_uang(parent_uang);
    if (tombol_jawab != nullptr) {
        tombol_jawab->interactable = true;
    }
    putar_ulang(tampil_soal == nullptr ? nullptr : tampil_soal->owner().parent());
    putar_ulang(&owner());
    if (gameover_kondisi) {
        return;
    }
    terjawab += 1;
    mulai_soal(detik_per_soal, 0);
    soal_susah();
}

void tukar_uang::soal_susah() {
    random_source* acak = runtime().services().random;
    if (acak == nullptr) {
        log_line("tukar_uang", "no random source: no question can be drawn");
        return;
    }
    const auto k = static_cast<std::size_t>(acak_real(*acak, 0.0f, 1.4f));
    ganti_gambar(owner().child(0), karakter, k);
    ganti_gambar(feed_benar, feedbenar, k);
    ganti_gambar(feed_salah, feedsalah, k);

    const pita_soal pita = pita_untuk(terjawab);
    jenis_pecahan = pita.jenis_pecahan;
    angka_bawah = pita.angka_bawah;
    angka_atas = pita.angka_atas;
    uang_bawah = pita.uang_bawah;
    uang_atas = pita.uang_atas;

    const soal_penukaran soal = buat_soal_penukaran(*acak, pita);
    kunci_pecahan.assign(static_cast<std::size_t>(jenis_pecahan), "");
    for (std::size_t i = 0; i < kunci_pecahan.size(); ++i) {
        kunci_pecahan[i] = std::to_string(soal.pecahan[i]);
    }
    if (tampil_soal != nullptr) {
        tampil_soal->text = teks_soal_penukaran(soal);
    }
    pengingat_ = teks_pengingat_soal(soal);
    if (pengingat_soal != nullptr) {
        pengingat_soal->text.clear();
    }
    kunci_jawaban = teks_rupiah(soal.total);
    soal_ini.permainan = "tukar_uang";
    soal_ini.jenis = "tukar";
    for (const std::string& p : kunci_pecahan) {
        soal_ini.jenis += ":" + p;
    }
    soal_ini.pecahan = soal.pecahan;
    soal_ini.level = tingkat_pita(terjawab);
}

void tukar_uang::jawab() {
    if (!tutup_soal()) {
        return;
    }
    const std::string m = teks_rupiah(total_uang);
    if (tombol_jawab != nullptr) {
        tombol_jawab->interactable = false;
    }
    if (tampil_total_uang != nullptr) {
        tampil_total_uang->text = m;
    }

    isi_meja isi;
    isi.total = m;
    isi.pecahan_terisi = true;
    for (const std::string& nama : kunci_pecahan) {
        const object* wadah = runtime().find(nama);
        if (wadah == nullptr || wadah->child_count() == 0) {
            isi.pecahan_terisi = false;
        }
    }
    isi.dipakai = cek_bank_uang();

    const hasil_jawaban hasil = nilai_penukaran(kunci_jawaban, jenis_pecahan, isi);
    const bool benar = hasil == hasil_jawaban::benar;
    if (!benar) {
        soal_ini.jawaban_salah = m;
        // Notes put down that were not asked for are what the answer gave; the asked denominations left
        // out are what it got wrong (all of them when none is left out).
        std::vector<std::int32_t> terlewat;
        for (const object* wadah : parent_uang) {
            const std::int32_t p = wadah == nullptr ? 0 : angka_dari_nama(wadah->name());
            const bool diminta = std::find(kunci_pecahan.begin(), kunci_pecahan.end(),
                                           wadah == nullptr ? "" : wadah->name()) != kunci_pecahan.end();
            if (p > 0 && diminta && wadah->child_count() == 0) {
                terlewat.push_back(p);
            } else if (p > 0 && !diminta && wadah->child_count() > 0) {
                soal_ini.pecahan_salah.push_back(p);
            }
        }
        if (!terlewat.empty()) {
            soal_ini.pecahan = terlewat;
        }
    }
    hasil_dinilai(benar);
    if (!benar && tampil_soal != nullptr) {
        tampil_soal->text = std::string(pesan_jawaban(hasil));
    }
    if (pengingat_soal != nullptr) {
        pengingat_soal->text = pengingat_;
    }
}

std::int32_t tukar_uang::cek_bank_uang() const {
    std::int32_t dipakai = 0;
    if (bank_uang == nullptr) {
        return dipakai;
    }
    for (std::size_t i = 0; i < bank_uang->child_count(); ++i) {
        if (bank_uang->child(i)->child_count() > 0) {
            dipakai += 1;
        }
    }
    return dipakai;
}

void tukar_uang::set_jml_uang(const std::vector<label*>& labels, const std::vector<object*>& holders) {
    // Wide enough for any number of notes; a total past the 32-bit range shows as the largest amount.
    std::int64_t total = 0;
    for (std::size_t i = 0; i < labels.size() && i < holders.size(); ++i) {
        if (holders[i] == nullptr) {
            continue;
        }
        const std::size_t banyak = holders[i]->child_count();
        if (labels[i] != nullptr) {
            std::string teks = std::to_string(banyak);
            if (labels[i]->text != teks) {
                labels[i]->text = std::move(teks);
            }
        }
        total += static_cast<std::int64_t>(banyak) * angka_dari_nama(holders[i]->name());
    }
    total_uang =
        static_cast<std::int32_t>(std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max()));
}

void tukar_uang::reset_jml_uang(const std::vector<object*>& holders) {
    scene_runtime& rt = runtime();
    for (object* wadah : holders) {
        if (wadah == nullptr) {
            continue;
        }
        for (std::size_t i = 0; i < wadah->child_count(); ++i) {
            rt.destroy(*wadah->child(i));
        }
    }
    // Every loose note goes too, not only the first of each name: a note held from a pile while an earlier
    // one of the same pile is still on its way back must not live on into the next question.
    for (std::string_view nama : nama_salinan) {
        for (const auto& akar : rt.roots()) {
            hancurkan_semua(rt, *akar, nama);
        }
    }
}

void tukar_uang::duplicate_ondown(object* template_uang) {
    if (template_uang == nullptr) {
        return;
    }
    bunyikan(benda_ambil);
    scene_runtime& rt = runtime();
    object* uang = rt.clone(*template_uang, rt.find("Canvas"));
    uang->set_world_position(rt.pointer_in_world(rt.find("Canvas")));
    uang_baru_.reset();
    parent_uang_terpilih = template_uang->name();
    drag_uang* d = uang->get<drag_uang>();
    if (d == nullptr) {
        return;
    }
    uang_baru_ = handle_of(*d);
    d->drag = true;
    const std::array<std::pair<std::string_view, object*>, 10> sasaran{{{"100000", pos100000},
                                                                        {"50000", pos50000},
                                                                        {"20000", pos20000},
                                                                        {"10000", pos10000},
                                                                        {"5000", pos5000},
                                                                        {"2000", pos2000},
                                                                        {"1000", pos1000},
                                                                        {"500", pos500},
                                                                        {"200", pos200},
                                                                        {"100", pos100}}};
    for (const auto& [nama, tujuan] : sasaran) {
        if (nama == template_uang->name()) {
            d->pos = tujuan;
        }
    }
    pos_terpilih = d->pos;
}

void tukar_uang::duplicate_onup(object* titik_kembali) {
    object* uang = uang_baru();
    if (uang == nullptr || uang->destroy_pending()) {
        return;
    }
    drag_uang* d = uang->get<drag_uang>();
    d->pos_back = titik_kembali;
    if (d->drag) {
        d->ke_penunjuk();
    }
    if (d->overlap) {
        if (object* wadah = runtime().find(parent_uang_terpilih)) {
            uang->set_parent(wadah);
        }
        if (pos_terpilih != nullptr && pos_terpilih->parent() != nullptr) {
            tampil_ulang(pos_terpilih->parent()->child(3));
        }
        bunyikan(suara_bintang);
    } else {
        bunyikan(benda_balik);
    }
    d->drag = false;
}

object* tukar_uang::uang_baru() const {
    const drag_uang* d = uang_baru_.get();
    return d == nullptr ? nullptr : &d->owner();
}

} // namespace kr
