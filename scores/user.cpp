#include "scores/user.h"

#include "platform/json/json_writer.h"
#include "scores/simpan_skor.h"

namespace kr {

User::User() : userName(simpan_skor::playerName), userScore(simpan_skor::playerScore) {}

std::string User::json() const {
    json_writer w;
    w.begin_object()
        .key("userName")
        .string(userName)
        .key("userScore")
        .number(std::int64_t{userScore})
        .end_object();
    return w.take();
}

} // namespace kr
