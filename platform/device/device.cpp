#include "platform/device/device.h"

#include "platform/device/log.h"
#include "platform/net/percent_encoding.h"

#include <string>

namespace kr {
namespace {

constexpr std::string_view module_name = "device";
constexpr auto reachability_refresh = std::chrono::milliseconds(500);

bool starts_with_lower(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

bool is_web_address(std::string_view address) {
    std::size_t rest = 0;
    if (starts_with_lower(address, "https://")) {
        rest = 8;
    } else if (starts_with_lower(address, "http://")) {
        rest = 7;
    } else {
        return false;
    }
    if (address.size() == rest) {
        return false;
    }
    for (const char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) {
            return false;
        }
    }
    return true;
}

bool device::network_reachable() const {
    switch (source_) {
    case network_source::forced_off:
        return false;
    case network_source::forced_on:
        return true;
    case network_source::system:
        break;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!asked_ || now - *asked_ >= reachability_refresh) {
        reachable_ = interfaces_reachable();
        asked_ = now;
    }
    return reachable_;
}

open_result device::open_url(std::string_view address) {
    if (!is_web_address(address)) {
        log_line(module_name,
                 "refused to open " + log_excerpt(address) + ": only http:// and https:// addresses");
        return open_result::refused;
    }
    opened_.emplace_back(address);
    if (urls_ == url_handling::record_only) {
        return open_result::recorded;
    }
    return start_browser(address);
}

open_result device::open_file(const std::filesystem::path& file) {
    if (!file.is_absolute()) {
        log_line(module_name, "refused to open " + log_excerpt(file.string()) + ": not an absolute path");
        return open_result::refused;
    }
    std::string address = "file://";
    for (const std::filesystem::path& part : file.relative_path()) {
        address += "/" + percent_encode_segment(part.string());
    }
    opened_.push_back(address);
    if (urls_ == url_handling::record_only) {
        return open_result::recorded;
    }
    return start_browser(address);
}

} // namespace kr
