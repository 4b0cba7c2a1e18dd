#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kr {

// Whether a request asks the ad network to treat it as directed at children.
enum class child_directed : std::uint8_t { unspecified, tagged, not_tagged };

// What one ad load asks for: built fresh for every load.
struct ad_request {
    std::vector<std::string> test_devices;
    child_directed treatment = child_directed::unspecified;
    std::vector<std::string> keywords;
};

class ad_request_builder {
  public:
    // May be given more than once; every device is kept, in order.
    ad_request_builder& add_test_device(std::string device_id);
    ad_request_builder& tag_for_child_directed_treatment(child_directed treatment);
    ad_request_builder& add_keyword(std::string keyword);
    ad_request build() const { return request_; }

  private:
    ad_request request_;
};

} // namespace kr
