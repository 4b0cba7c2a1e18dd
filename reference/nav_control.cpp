#include "reference/nav_control.h"

#include "platform/controls/button.h"
#include "platform/controls/graphic.h"
#include "platform/scene/object.h"
#include "reference/nav_menu.h"

#include <optional>

namespace kr {

namespace {

// Whether the control named `nama` has a page to go to; nothing for a name without a rule.
std::optional<bool> tersedia(const std::string& nama, const kr::nav_menu& pager) {
    if (nama == "kanan") {
        return pager.urutan < pager.jumlah_halaman() - 1;
    }
    if (nama == "kiri") {
        return pager.urutan > 0;
    }
    return std::nullopt;
}

} // namespace

void nav_control::on_release() {
    if (!untouch) {
        control();
    }
}

void nav_control::control() {
    for (kr::nav_menu* pager : nav_menu) {
        if (pager != nullptr) {
            pager->set_active(kontrol);
        }
    }
}

void nav_control::update() {
    if (nav_menu.empty() || nav_menu.front() == nullptr) {
        return;
    }
    const std::optional<bool> ada = tersedia(owner().name(), *nav_menu.front());
    if (!ada) {
        return;
    }
    if (no_collider) {
        if (button* tombol = owner().get<button>()) {
            tombol->interactable = *ada;
        }
        return;
    }
    if (sprite* gambar = owner().get<sprite>()) {
        gambar->enabled = *ada;
    }
    if (touch_area* sentuh = owner().get<touch_area>()) {
        sentuh->enabled = *ada;
    }
}

} // namespace kr
