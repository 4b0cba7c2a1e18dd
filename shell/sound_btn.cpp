#include "shell/sound_btn.h"

#include "shell/suara.h"

namespace kr {

void sound_btn::on_pointer_down() {
    bunyikan_klik(*this);
}

} // namespace kr
