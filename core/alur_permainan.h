#pragma once

#include "core/catatan_jawaban.h"
#include "platform/controls/label.h"
#include "platform/controls/sound_player.h"
#include "platform/scene/component.h"
#include "platform/scene/registry.h"

#include <cstdint>
#include <string_view>

namespace kr {

// Where the three timed games differ in their shared flow.
struct aturan_permainan {
    // The quiz plays its star sound when the score grows; the other games play none.
    bool bintang_saat_skor = false;
    // The shopping game hides its camera view before the final screen.
    bool sembunyikan_kamera = false;
};

// The flow the quiz, the exchange game and the shopping game share: a countdown per question, the
// score after a short pause, lives with their icons, and the final screen.
class alur_permainan : public component {
  public:
    explicit alur_permainan(aturan_permainan aturan) : aturan_(aturan) {}

    std::int32_t terjawab = 0;
    std::int32_t skor = 0;
    std::int32_t nyawa = 4;
    routine_handle last_timer;
    bool gameover_kondisi = false;
    // Set once the current question has been judged: a question is judged once.
    bool sudah_dinilai = false;
    // Set while a panel in front of the game (how to play) holds its countdown.
    bool dijeda = false;

    label* timer_text = nullptr;
    sound_player* suara_timer = nullptr;
    sound_player* suara_salah = nullptr;
    sound_player* suara_bintang = nullptr;
    label* skor_teks = nullptr;
    label* skor_akhir = nullptr;
    object* parent_nyawa = nullptr;
    object* hasil_akhir = nullptr;
    object* feed_benar = nullptr;
    object* feed_salah = nullptr;
    object* feed_skor = nullptr;
    object* AR_Camera = nullptr;

    // The game's next question; called at start, by the next-question control and at expiry.
    virtual void set_soal() = 0;

    // The countdown of one question, shown as "MM : SS"; at expiry it sets the next question and takes a
    // life.
    routine timer(std::int32_t detik_, std::int32_t menit_);
    // Opens a new question: stops the countdown of the one before (also when it is the one expiring now),
    // starts this question's countdown in `last_timer` (held from the start while the game is paused) and
    // lets the question be judged.
    void mulai_soal(std::int32_t detik_, std::int32_t menit_);
    // Holds the countdown where it is; the question stays open. Taps reach the game only through the
    // panel that asked for the pause, which covers it.
    void jeda();
    // Lets a held countdown go on from the second it showed, which it shows for a full second again.
    void lanjutkan();
    // What an answer check does first: closes the question to further judging and stops its countdown.
    // False when the question has been judged already; the check then does nothing.
    bool tutup_soal();
    // Adds the points of the question just judged, half a second later.
    routine tambah_skor();
    // Takes one life; with none left the final screen follows after `delay_gameover` seconds.
    void kurangi_nyawa(float delay_gameover);
    routine gameover(float delay);

    // What every answer check does once it has judged: a right answer shows `feed_benar` and `feed_skor`
    // again from the start and adds the points half a second later; a wrong one takes a life (the final
    // screen a second later) and shows `feed_salah` again. Both record the answer with what `soal_ini`
    // says of the question.
    void jawaban_benar();
    void jawaban_salah();
    // The one of the two that the judgement asks for.
    void hasil_dinilai(bool benar);

  protected:
    // What the answer log keeps of the question open now: the game fills in its kind, denominations and
    // level when it sets the question, and what a wrong answer gave before judging it.
    jawaban_dinilai soal_ini;

    // Points for a right answer to the question being judged.
    virtual std::int32_t nilai_jawaban() const { return 15; }

  private:
    void catat(bool benar);

    aturan_permainan aturan_;
    double dibuka_pada_ = 0.0;
    // What the countdown of the open question still shows, and whether it is counting (not yet judged).
    std::int32_t sisa_detik_ = 0;
    std::int32_t sisa_menit_ = 0;
    bool menghitung_ = false;
};

// Hides and at once shows an object again, so that its appearance plays from the start.
void tampil_ulang(object* obj);
// Plays a sound player if the scene gave one.
void bunyikan(sound_player* suara);
// Plays the sound player of the active object of that name, if there is one.
void bunyikan_objek(const scene_runtime& rt, std::string_view nama);
// A countdown digit pair: the value in decimal, with a leading "0" when it is 9 or less.
std::string dua_digit(std::int32_t nilai);

// Registers the shared fields and operations on a game's component type.
template <class G> void daftarkan_alur(type_builder<G>& t) {
    t.field("terjawab", &alur_permainan::terjawab)
        .field("skor", &alur_permainan::skor)
        .field("nyawa", &alur_permainan::nyawa)
        .field("last_timer", &alur_permainan::last_timer)
        .field("gameover_kondisi", &alur_permainan::gameover_kondisi)
        .field("sudah_dinilai", &alur_permainan::sudah_dinilai)
        .field("dijeda", &alur_permainan::dijeda)
        .field("timer_text", &alur_permainan::timer_text)
        .field("suara_timer", &alur_permainan::suara_timer)
        .field("suara_salah", &alur_permainan::suara_salah)
        .field("skor_teks", &alur_permainan::skor_teks)
        .field("skor_akhir", &alur_permainan::skor_akhir)
        .field("parent_nyawa", &alur_permainan::parent_nyawa)
        .field("hasil_akhir", &alur_permainan::hasil_akhir)
        .field("feed_benar", &alur_permainan::feed_benar)
        .field("feed_salah", &alur_permainan::feed_salah)
        .field("feed_skor", &alur_permainan::feed_skor)
        .op("set_soal", &alur_permainan::set_soal)
        .op("kurangi_nyawa", &alur_permainan::kurangi_nyawa)
        .op("jeda", &alur_permainan::jeda)
        .op("lanjutkan", &alur_permainan::lanjutkan);
}

// The next-question control of a game: `next_soal` sets the game's next question.
template <class G> class lanjut_soal : public component {
  public:
    G* permainan = nullptr;
    void next_soal() {
        if (permainan != nullptr) {
            permainan->set_soal();
        }
    }
};

} // namespace kr
