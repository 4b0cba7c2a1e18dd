#include "games/exchange/nilai_jawaban.h"

namespace kr {

hasil_jawaban nilai_penukaran(const std::string& kunci_jawaban, std::int32_t jenis_pecahan,
                              const isi_meja& isi) {
    const bool total_benar = kunci_jawaban == isi.total;
    const bool jumlah_holder_benar = isi.dipakai == jenis_pecahan;
    if (total_benar && isi.pecahan_terisi && jumlah_holder_benar) {
        return hasil_jawaban::benar;
    }
    if (total_benar) {
        return hasil_jawaban::pecahan_salah;
    }
    if (jumlah_holder_benar) {
        return hasil_jawaban::jumlah_salah;
    }
    return hasil_jawaban::semua_salah;
}

std::string_view pesan_jawaban(hasil_jawaban hasil) {
    switch (hasil) {
    case hasil_jawaban::benar:
        return "";
    case hasil_jawaban::pecahan_salah:
        return "Pecahan uang kurang tepat";
    case hasil_jawaban::jumlah_salah:
        return "Jumlah uang kurang tepat";
    case hasil_jawaban::semua_salah:
        return "Pecahan uang dan jumlah uang kurang tepat";
    }
    return "";
}

} // namespace kr
