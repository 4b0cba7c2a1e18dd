#pragma once

#include "platform/scene/component.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kr {

class button;
class input_field;
class label;
class object;

// The score saver on a game's final screen: sends the final score to the score server under a player
// name. Names this device has saved before (the name history in the settings store) are trusted as the
// player's own; a new name that already has a record belongs to someone else and is refused, so that
// nobody takes over another player's record. A record keeps the best score: a known name's record is
// read first and written only with a higher score, and the screen tells whether the score is a new best.
// Where the server gives ETags (Firebase, the score server), the write is made only if the record is
// still the one read, and a record written in between is compared again.
class simpan_skor : public component {
  public:
    // The name and score of the save in progress, one pair for the whole game; each User copies them.
    static inline std::string playerName;
    static inline std::int32_t playerScore = 0;

    // The game's table on the score server; the same text as its high-score panel's data_highscore.
    std::string nama_game;
    input_field* input_nama = nullptr;
    // The history slots, in order; the first child of each slot carries the label that shows a name.
    object* parent_history = nullptr;
    object* notifikasi_berhasil = nullptr;
    label* notifikasi = nullptr;
    // The final score in decimal digits, as the game's final screen shows it.
    label* skor_akhir = nullptr;
    object* progress = nullptr;
    button* tombol_simpan_skor = nullptr;

    simpan_skor();
    void start() override { set_history(); }

    // Shows one slot per saved name, oldest first, as many as there are slots.
    void set_history();
    // A history slot's control: the slot's name goes into the input.
    void select_name(label* nama);
    // The save button.
    void save_score();
    // A name from the history: its record is written when it holds a lower score or none.
    void update_score(const std::string& nama, std::int32_t skor);
    // Any other name: written only when the server has no record for it yet.
    void add_score(const std::string& nama, std::int32_t skor);

  private:
    struct kiriman;
    static void baca_dulu(const std::shared_ptr<kiriman>& k);
    static void bandingkan(const std::shared_ptr<kiriman>& k, std::string isi, const std::string& etag);
    // An empty etag writes without a condition.
    static void tulis(const std::shared_ptr<kiriman>& k, const std::string& etag);
    std::shared_ptr<kiriman> siapkan(const std::string& nama, std::int32_t skor, bool nama_baru);
    routine batas_waktu();
    void tersimpan();
    // The record already holds this best score, at least the one just played: nothing is written.
    void bukan_terbaik(std::int32_t terbaik);
    void gagal(const std::string& pesan);
    std::int32_t jumlah_riwayat() const;

    // Answers that arrive after the screen is gone still finish the save (the record, the history); they
    // only skip the screen.
    std::shared_ptr<bool> hidup_;
};

} // namespace kr
