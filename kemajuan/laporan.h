#pragma once

#include "kemajuan/ringkasan_kemajuan.h"
#include "platform/controls/label.h"
#include "platform/scene/component.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kr {

// The report for parents and teachers: one child at a time (the arrows go through every child in the
// answer log), a card per denomination coloured by how far the child is with it, the right answers of
// the last 30 days as bars, the game played most with its levels, and three sentences of advice.
// Everything is read from the answer log each time the report is shown or the child changes.
class laporan : public component {
  public:
    label* nama_anak = nullptr;
    label* ringkasan = nullptr;
    // One card per denomination of pecahan_uang: an image (its colour says the state), child "gambar"
    // (the note's picture), child "status" (a label).
    std::vector<object*> kartu;
    // One bar per day, oldest first: its rectangle's height follows the day's right answers.
    std::vector<object*> batang;
    float tinggi_batang = 200.0f;
    label* grafik_puncak = nullptr;
    label* grafik_awal = nullptr;
    label* grafik_akhir = nullptr;
    label* favorit = nullptr;
    std::vector<label*> saran;
    label* pesan = nullptr;
    // Read only: the children in the log, and the one shown.
    std::vector<std::string> daftar_anak;
    std::int32_t anak = 0;
    // Read only: the state of each card ("dikuasai", "sedang_belajar", "belum_dicoba").
    std::vector<std::string> status;

    void on_enable() override;

    void muat();
    void anak_berikut();
    void anak_sebelumnya();
    void ekspor_csv();
    // A printable page of the child shown, laporan.pdf in the data folder.
    void cetak_pdf();
    // The first press asks again; the second, while the question shows, removes the child's answers.
    void hapus_data();

  private:
    void tampilkan(const ringkasan_kemajuan& r);
    std::string anak_sekarang() const;
    bool yakin_hapus_ = false;
    ringkasan_kemajuan terakhir_;
};

} // namespace kr
