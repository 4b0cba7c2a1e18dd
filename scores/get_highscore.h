#pragma once

#include "platform/scene/component.h"
#include "scores/tabel_skor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kr {

class label;
class object;

// A high-score panel: each time it is shown it loads the ten best records of its game's table from the
// score server and shows them, highest first, as rows cloned from two templates. It asks the server for
// only those records (a query on the table's "userScore" index); a server that refuses the query, or
// answers it with no record to show, is asked for the whole table. While it is shown it also listens to
// that query as a stream (Accept: text/event-stream) and loads the rows again each time the stream tells
// a change, so scores saved by classmates appear without a tap; where the answer is no event stream (a
// server that does not stream), the rows stay as first read.
class get_highscore : public component {
  public:
    // The game's table on the score server; the same text as its score saver's nama_game.
    std::string data_highscore;
    // The parent of the rows (the content of a scroll view or a list).
    object* content = nullptr;
    // Row templates, the first row's own and the others' ("template" in scenes). Child 0 of a row carries
    // the name label, child 1 the score label.
    object* high_template = nullptr;
    object* templat = nullptr;
    object* tombol_refresh = nullptr;
    object* progress = nullptr;
    object* tombol_main = nullptr;
    // Its object is shown only while there is a message.
    label* notifikasi = nullptr;

    // The rows to show after the last table read: its best records, highest score first, at most ten.
    std::vector<std::string> users;
    std::vector<std::int32_t> scores;

    void on_enable() override;
    void clear();
    // The load of the best records, from the requests to the rows or a message.
    routine get_data();
    // Reads a table body; a body that is no table shows the loading failure.
    void Processjson(std::string text);
    void Sorting();
    void data_view();

  private:
    static constexpr std::size_t baris_terbanyak = 10;
    routine batas_waktu();
    // Listens to the best records' query and loads again on each change it tells.
    routine dengarkan();
    void pesan(const char* teks);
    // Takes away the rows and messages of the last load, just before the next shows its own.
    void kosongkan();

    routine_handle muat_;
    routine_handle batas_;

    // The best records of the table last read, kept only from Processjson to Sorting.
    skor_terbaik terbaik_{baris_terbanyak};
};

} // namespace kr
