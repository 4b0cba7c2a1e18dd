#include "games/shopping/cetak_uang_mainan.h"

#include "games/shopping/uang_mainan.h"
#include "platform/device/device.h"
#include "platform/device/documents_folder.h"
#include "platform/scene/object.h"
#include "platform/scene/scene_runtime.h"

#include <system_error>

namespace kr {

void cetak_uang_mainan::on_enable() {
    berkas.clear();
    const resources* aset = runtime().services().assets;
    const std::filesystem::path folder = documents_folder();
    const std::filesystem::path baru = folder.empty() ? folder : new_file_in(folder, "uang-mainan", "pdf");
    if (aset != nullptr && !baru.empty() && cetak_uang(*aset, baru)) {
        berkas = baru.string();
    } else if (!baru.empty()) {
        std::error_code ec;
        std::filesystem::remove(baru, ec);
    }
    if (pesan != nullptr) {
        pesan->text = berkas.empty() ? "Uang mainan tidak bisa disimpan di sini."
                                     : "Uang mainan tersimpan di:\n" + berkas;
    }
    if (tombol_buka != nullptr) {
        tombol_buka->set_active(!berkas.empty());
    }
}

void cetak_uang_mainan::buka() {
    device* d = runtime().services().platform_device;
    if (d != nullptr && !berkas.empty()) {
        d->open_file(berkas);
    }
}

} // namespace kr
