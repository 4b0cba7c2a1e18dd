#include "app/game.h"
#include "app/options.h"
#include "app/page_driver.h"
#include "app/page_loop.h"

// The web game's start: the page has put the game's files at / and mounted the player's stored data at
// /data before it calls main. The game stays after main returns; the browser runs its frames.
int main() {
    kr::options opts;
    opts.data_dir = "/data";
    static kr::game* const game = new kr::game(opts, "/kenal-rupiah");
    const int status = game->run_window();
    if (status != 0) {
        kr::page_stopped("permainan tidak dapat dimulai di peramban ini (lihat konsol peramban)");
        return status;
    }
    kr::install_page_driver(*game);
    return 0;
}
