#pragma once

#include "platform/scene/component.h"

#include <cstdint>
#include <string>
#include <vector>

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
    void kirim(const std::string& nama, std::int32_t skor, bool nama_baru);
    // One save, from the first request to the name history. It is the runtime's routine, not the screen's:
    // leaving the screen while it waits loses nothing; only the screen's own updates go with the screen.
    struct kiriman;
    static routine simpan(kiriman k);
    routine batas_waktu();
    // The end of a save stops every time-out routine, not the other saves still waiting for their answers.
    void hentikan_batas_waktu();
    void tersimpan();
    // The record already holds this best score, at least the one just played: nothing is written.
    void bukan_terbaik(std::int32_t terbaik);
    void gagal(const std::string& pesan);
    std::int32_t jumlah_riwayat() const;

    std::vector<routine_handle> batas_waktu_;
};

} // namespace kr
