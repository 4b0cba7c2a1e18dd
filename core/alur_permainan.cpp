#include "core/alur_permainan.h"

#include "platform/controls/animation_player.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_runtime.h"

#include <string>

namespace kr {

void bunyikan_objek(const scene_runtime& rt, std::string_view nama) {
    if (const object* o = rt.find(nama)) {
        bunyikan(o->get<sound_player>());
    }
}

std::string dua_digit(std::int32_t nilai) {
    const std::string teks = std::to_string(nilai);
    return nilai <= 9 ? "0" + teks : teks;
}

void tampil_ulang(object* obj) {
    if (obj != nullptr) {
        obj->set_active(false);
        obj->set_active(true);
    }
}

void bunyikan(sound_player* suara) {
    if (suara != nullptr) {
        suara->play();
    }
}

routine alur_permainan::timer(std::int32_t detik_, std::int32_t menit_) {
    sisa_detik_ = detik_;
    sisa_menit_ = menit_;
    while (true) {
        if (sisa_detik_ <= 0 && sisa_menit_ <= 0) {
            menghitung_ = false;
            co_return;
        }
        sisa_detik_ -= 1;
        bool habis = false;
        if (sisa_detik_ <= 0) {
            if (sisa_menit_ > 0) {
                sisa_menit_ -= 1;
                sisa_detik_ = 59;
            } else {
                habis = true;
                soal_ini.jawaban_salah = "waktu habis";
                catat(false);
                set_soal();
                kurangi_nyawa(0.0f);
            }
        }
        // An expired countdown shows "00 : 00" for its last second, though the next question's has begun.
        if (timer_text != nullptr) {
            timer_text->text = habis ? "00 : 00" : dua_digit(sisa_menit_) + " : " + dua_digit(sisa_detik_);
        }
        bunyikan(suara_timer);
        co_await wait(1.0);
    }
}

void alur_permainan::mulai_soal(std::int32_t detik_, std::int32_t menit_) {
    stop_routine(last_timer);
    last_timer = {};
    sudah_dinilai = false;
    dibuka_pada_ = runtime().time();
    soal_ini.pecahan_salah.clear();
    soal_ini.jawaban_salah.clear();
    menghitung_ = true;
    // A countdown first shows one second less than it is given.
    sisa_detik_ = detik_ - 1;
    sisa_menit_ = menit_;
    if (!dijeda) {
        last_timer = start_routine(timer(detik_, menit_));
    }
}

void alur_permainan::jeda() {
    if (dijeda) {
        return;
    }
    dijeda = true;
    stop_routine(last_timer);
    last_timer = {};
}

void alur_permainan::lanjutkan() {
    if (!dijeda) {
        return;
    }
    dijeda = false;
    if (menghitung_ && !gameover_kondisi) {
        // One second more than it shows, so that the first step shows the same second again.
        last_timer = start_routine(timer(sisa_detik_ + 1, sisa_menit_));
    }
}

bool alur_permainan::tutup_soal() {
    if (sudah_dinilai) {
        return false;
    }
    sudah_dinilai = true;
    menghitung_ = false;
    stop_routine(last_timer);
    return true;
}

routine alur_permainan::tambah_skor() {
    // The points are those of the question judged now, even if the next one is set during the pause.
    const std::int32_t tambahan = nilai_jawaban();
    co_await wait(0.5);
    if (aturan_.bintang_saat_skor) {
        bunyikan(suara_bintang);
    }
    skor += tambahan;
    const std::string teks = std::to_string(skor);
    if (skor_akhir != nullptr) {
        skor_akhir->text = teks;
    }
    if (skor_teks != nullptr) {
        skor_teks->text = teks;
    }
}

void alur_permainan::kurangi_nyawa(float delay_gameover) {
    nyawa -= 1;
    bunyikan(suara_salah);
    if (nyawa < 0) {
        gameover_kondisi = true;
        start_routine(gameover(delay_gameover));
        return;
    }
    if (parent_nyawa == nullptr) {
        return;
    }
    if (object* slot = parent_nyawa->child(static_cast<std::size_t>(nyawa));
        slot != nullptr && slot->child_count() > 0) {
        runtime().destroy(*slot->child(0));
    }
    // No heart left: the empty outline of the first one shakes, the next mistake ends the game.
    if (auto* goyang = parent_nyawa->get<animation_player>(); goyang != nullptr && nyawa == 0) {
        goyang->play("goyang", 0, 0.0f);
    }
}

void alur_permainan::catat(bool benar) {
    soal_ini.benar = benar;
    // The frame clock, not the wall clock: a clock set back while the child thinks changes nothing.
    soal_ini.detik = runtime().time() - dibuka_pada_;
    catat_jawaban(runtime(), soal_ini);
}

void alur_permainan::jawaban_benar() {
    catat(true);
    tampil_ulang(feed_benar);
    tampil_ulang(feed_skor);
    start_routine(tambah_skor());
}

void alur_permainan::jawaban_salah() {
    catat(false);
    kurangi_nyawa(1.0f);
    tampil_ulang(feed_salah);
}

void alur_permainan::hasil_dinilai(bool benar) {
    if (benar) {
        jawaban_benar();
    } else {
        jawaban_salah();
    }
}

routine alur_permainan::gameover(float delay) {
    co_await wait(delay);
    if (aturan_.sembunyikan_kamera && AR_Camera != nullptr) {
        AR_Camera->set_active(false);
    }
    // Hiding the game stops every routine of it, this one included once it returns.
    owner().set_active(false);
    if (hasil_akhir != nullptr) {
        hasil_akhir->set_active(true);
    }
}

} // namespace kr
