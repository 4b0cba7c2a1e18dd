#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kr {

enum class network_source {
    system,     // ask the operating system's network interfaces
    forced_off, // never reachable (--network off, or a test)
    forced_on,  // always reachable (a test)
};

enum class url_handling {
    open_in_browser, // hand each address to xdg-open
    record_only,     // keep the addresses and open nothing (tests and headless runs)
};

enum class open_result {
    started,  // the browser opener runs with the address
    recorded, // kept in opened() only, as url_handling::record_only asks
    refused,  // not an http:// or https:// address (logged)
    failed,   // the opener could not be started (logged)
};

// True when some network interface is up and running, is not a loopback interface, and holds an IPv4
// address or an IPv6 address that is not link-local (a link-local address alone reaches no other network).
// In the browser: the browser's online state.
bool interfaces_reachable();

// Hands a web address to the user's browser: xdg-open on the desktop (see device::open_url), a new tab of
// the page's browser in the web game (refused as a pop-up unless a tap asked for it).
open_result start_browser(std::string_view address);

// True for an address this game hands to a browser: http:// or https:// (scheme in any case), something
// after it, and no blank or control character anywhere.
bool is_web_address(std::string_view address);

// What the game asks of the device it runs on: whether a network is reachable, opening a web address in
// the user's browser, and quitting.
class device {
  public:
    explicit device(network_source source = network_source::system,
                    url_handling urls = url_handling::open_in_browser)
        : source_(source), urls_(urls) {}

    void set_network_source(network_source source) { source_ = source; }
    network_source network() const { return source_; }

    // Read every frame by the padlocks, so the interfaces are asked at most twice a second.
    bool network_reachable() const;

    // Starts `xdg-open` with the address as its one argument, without a shell, its standard input and
    // output on /dev/null (they may belong to the test driver). Only web addresses are accepted.
    open_result open_url(std::string_view address);
    // Opens a file the game wrote (an absolute path) in the user's program for it: its file:// address
    // handed on as a web address is. Relative paths are refused.
    open_result open_file(const std::filesystem::path& file);
    // Every address accepted so far, oldest first.
    const std::vector<std::string>& opened() const { return opened_; }

    // The main loop ends once a quit has been asked for.
    void request_quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

  private:
    network_source source_;
    url_handling urls_;
    std::vector<std::string> opened_;
    bool quit_requested_ = false;
    mutable bool reachable_ = false;
    mutable std::optional<std::chrono::steady_clock::time_point> asked_;
};

} // namespace kr
