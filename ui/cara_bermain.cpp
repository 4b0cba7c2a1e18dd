#include "ui/cara_bermain.h"

#include "platform/scene/object.h"
#include "platform/settings/settings_store.h"
#include "shell/setelan.h"

namespace kr {

void cara_bermain::start() {
    settings_store* s = setelan(*this);
    if (s != nullptr && s->read_int(kunci) == 1) {
        owner().set_active(false);
        return;
    }
    if (s != nullptr) {
        s->write_int(kunci, 1);
    }
    jeda_dan_baca();
}

void cara_bermain::tampilkan() {
    owner().set_active(true);
    jeda_dan_baca();
}

void cara_bermain::mulai() {
    if (suara != nullptr) {
        suara->berhenti();
    }
    owner().set_active(false);
    if (permainan != nullptr) {
        permainan->lanjutkan();
    }
}

void cara_bermain::jeda_dan_baca() {
    if (permainan != nullptr) {
        permainan->jeda();
    }
    if (suara != nullptr) {
        suara->baca();
    }
}

} // namespace kr
