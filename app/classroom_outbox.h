#pragma once

#include <memory>
#include <string>

namespace kr {

class answer_log;
class device;
class http_client;

// Every answer of a game whose score address is a classroom server also goes there, to /kemajuan/.
//
// A classroom server is a score address given to the game (--score-url, KENAL_RUPIAH_SCORE_URL; in the
// browser the page's ?skor=, its config.json or the server the page came from) that is not a Firebase
// database (a host under firebaseio.com or firebasedatabase.app): a kenal-rupiah-skor on a teacher's
// computer. The desktop game's own score server (no address given) is none. The answers wait in the
// outbox of kemajuan.db until the server has them: the desktop sends them on a thread of its own
// (answer_sender, with its own connection), the browser from the frames through the game's HTTP client
// (frame_answer_sender), while the network is there and once the page has kept them in IndexedDB.
class classroom_outbox {
  public:
    // Starts sending when `score_address` (ending in "/") is a classroom server's.
    classroom_outbox(answer_log& log, const std::string& score_address, http_client& http, const device& dev);
    ~classroom_outbox();
    classroom_outbox(const classroom_outbox&) = delete;
    classroom_outbox& operator=(const classroom_outbox&) = delete;

    // Once a frame: the browser's sender goes on from here.
    void poll();

    static bool is_classroom_server(const std::string& score_address);

  private:
    struct sending;
    std::unique_ptr<sending> sending_;
};

} // namespace kr
