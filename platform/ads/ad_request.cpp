#include "platform/ads/ad_request.h"

#include <utility>

namespace kr {

ad_request_builder& ad_request_builder::add_test_device(std::string device_id) {
    request_.test_devices.push_back(std::move(device_id));
    return *this;
}

ad_request_builder& ad_request_builder::tag_for_child_directed_treatment(child_directed treatment) {
    request_.treatment = treatment;
    return *this;
}

ad_request_builder& ad_request_builder::add_keyword(std::string keyword) {
    request_.keywords.push_back(std::move(keyword));
    return *this;
}

} // namespace kr
