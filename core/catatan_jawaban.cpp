#include "core/catatan_jawaban.h"

#include "core/kunci_setelan.h"
#include "core/rupiah.h"
#include "platform/progress/answer_log.h"
#include "platform/scene/scene_runtime.h"
#include "platform/settings/settings_store.h"

#include <algorithm>
#include <cmath>

namespace kr {

namespace {

bool pecahan_sah(std::int64_t nilai) {
    return std::find(pecahan_uang.begin(), pecahan_uang.end(), nilai) != pecahan_uang.end();
}

std::vector<std::int64_t> lebar(const std::vector<std::int32_t>& nilai) {
    return {nilai.begin(), nilai.end()};
}

} // namespace

std::string nama_pemain(scene_runtime& rt) {
    const settings_store* setelan = rt.services().settings;
    std::string nama = setelan == nullptr ? std::string() : setelan->read_text(kunci_setelan::nama_pemain);
    return nama.empty() ? std::string(tanpa_nama) : nama;
}

void catat_jawaban(scene_runtime& rt, const jawaban_dinilai& jawaban) {
    answer_log* log = rt.services().answers;
    if (log == nullptr) {
        return;
    }
    answer_entry e;
    e.player = nama_pemain(rt);
    e.game = jawaban.permainan;
    e.kind = jawaban.jenis;
    e.subjects = lebar(jawaban.pecahan);
    e.given = lebar(jawaban.pecahan_salah);
    e.right = jawaban.benar;
    e.wrong_answer = jawaban.benar ? std::string() : jawaban.jawaban_salah;
    e.level = jawaban.level;
    e.millis = static_cast<std::int64_t>(std::lround(std::max(0.0, jawaban.detik) * 1000.0));
    e.time = static_cast<std::int64_t>(std::floor(rt.utc_now()));
    log->record(std::move(e));
}

std::vector<std::int32_t> pecahan_dalam_teks(std::string_view teks) {
    std::vector<std::int32_t> hasil;
    for (std::size_t i = teks.find("Rp"); i != std::string_view::npos; i = teks.find("Rp", i)) {
        i += 2;
        std::int64_t nilai = 0;
        bool ada_angka = false;
        for (; i < teks.size() && nilai < 1'000'000'000; ++i) {
            const char c = teks[i];
            if (c >= '0' && c <= '9') {
                nilai = nilai * 10 + (c - '0');
                ada_angka = true;
            } else if (c != '.' || i + 1 >= teks.size() || teks[i + 1] < '0' || teks[i + 1] > '9') {
                break;
            }
        }
        const auto n = static_cast<std::int32_t>(nilai);
        if (ada_angka && pecahan_sah(nilai) && std::find(hasil.begin(), hasil.end(), n) == hasil.end()) {
            hasil.push_back(n);
        }
    }
    return hasil;
}

std::vector<std::int32_t> pecahan_untuk(std::int32_t jumlah) {
    std::vector<std::int32_t> hasil;
    for (auto it = pecahan_uang.rbegin(); it != pecahan_uang.rend() && jumlah > 0; ++it) {
        if (jumlah >= *it) {
            hasil.push_back(*it);
            jumlah %= *it;
        }
    }
    return hasil;
}

} // namespace kr
