#include "app/classroom_outbox.h"

#include <string_view>

namespace kr {

bool classroom_outbox::is_classroom_server(const std::string& score_address) {
    std::string_view rest = score_address;
    for (std::string_view scheme : {"http://", "https://"}) {
        if (rest.starts_with(scheme)) {
            rest.remove_prefix(scheme.size());
            const std::string_view host = rest.substr(0, rest.find_first_of(":/"));
            return !host.empty() && !host.ends_with(".firebaseio.com") &&
                   !host.ends_with(".firebasedatabase.app");
        }
    }
    return false;
}

} // namespace kr
