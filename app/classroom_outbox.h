#pragma once

#include <memory>
#include <string>

namespace kr {

class answer_log;
class answer_sender;

// Every answer of a game whose score address is a classroom server also goes there, to /kemajuan/.
//
// A classroom server is a score address given to the game (--score-url, KENAL_RUPIAH_SCORE_URL) that is
// not a Firebase database (a host under firebaseio.com or firebasedatabase.app): a kenal-rupiah-skor on
// a teacher's computer. The game's own score server (no address given) is none. The answers wait in the
// outbox of kemajuan.db until the server has them (answer_sender). The web game sends none.
class classroom_outbox {
  public:
    // Starts sending when `score_address` (ending in "/") is a classroom server's.
    classroom_outbox(answer_log& log, const std::string& score_address);
    ~classroom_outbox();
    classroom_outbox(const classroom_outbox&) = delete;
    classroom_outbox& operator=(const classroom_outbox&) = delete;

    static bool is_classroom_server(const std::string& score_address);

  private:
    // Shared, so that its deleter comes from where it is made (it takes the log's callback back first): the
    // web game's variant, which never makes one, needs no code of the sender.
    std::shared_ptr<answer_sender> sender_;
};

} // namespace kr
