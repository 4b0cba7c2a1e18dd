#include "kemajuan/gerbang_laporan.h"

#include "core/rupiah.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_runtime.h"

#include <string>

namespace kr {

void gerbang_laporan::on_enable() {
    if (pesan != nullptr) {
        pesan->text.clear();
    }
    soal_baru();
}

void gerbang_laporan::soal_baru() {
    random_source* acak = runtime().services().random;
    const std::int32_t a = acak == nullptr ? 7 : acak_bulat(*acak, 6, 10);
    const std::int32_t b = acak == nullptr ? 8 : acak_bulat(*acak, 12, 20);
    kunci = a * b;
    if (soal != nullptr) {
        soal->text = "Berapa " + std::to_string(a) + " × " + std::to_string(b) + "?";
    }
    if (jawaban != nullptr) {
        jawaban->set_text("");
    }
}

void gerbang_laporan::periksa() {
    const std::string teks = jawaban == nullptr ? std::string() : jawaban->text;
    if (teks == std::to_string(kunci)) {
        if (tutup != nullptr) {
            tutup->set_active(false);
        }
        if (buka != nullptr) {
            buka->set_active(true);
        }
        return;
    }
    if (pesan != nullptr) {
        pesan->text = "Jawaban belum tepat. Coba soal ini.";
    }
    soal_baru();
}

} // namespace kr
