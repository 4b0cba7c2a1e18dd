#pragma once

namespace kr {

class game;

// The test driver for the page's JavaScript (window.kenalRupiah.command in web/): one command line in, its
// one-line answer out, exactly as the desktop driver answers a script. From the first command on the game
// runs on the driver's virtual clock, as a headless run does, and the page's frames only draw it.
void install_page_driver(game& g);
bool page_driver_active();

} // namespace kr
