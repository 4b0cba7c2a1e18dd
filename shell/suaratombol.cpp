#include "shell/suaratombol.h"

#include "shell/suara.h"

namespace kr {

void suaratombol::tekan() {
    bunyikan_klik(*this);
}

} // namespace kr
