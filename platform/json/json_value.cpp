#include "platform/json/json_value.h"

#include <cmath>
#include <limits>

namespace kr {

namespace {

double double_of(std::uint64_t bits) {
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

} // namespace

std::int64_t json_view::as_wide_int() const {
    std::uint64_t n = node();
    switch (json_node::tag_of(n)) {
    case json_node::big_int_tag:
        return static_cast<std::int64_t>(document_->numbers_[n & json_node::payload_mask]);
    case json_node::double_tag: {
        double d = double_of(document_->numbers_[n & json_node::payload_mask]);
        if (std::isnan(d)) {
            return 0;
        }
        // 2^63 is the first double above the int64 range.
        if (d >= 9223372036854775808.0) {
            return std::numeric_limits<std::int64_t>::max();
        }
        if (d <= -9223372036854775808.0) {
            return std::numeric_limits<std::int64_t>::min();
        }
        return static_cast<std::int64_t>(d);
    }
    default:
        return 0;
    }
}

double json_view::as_double() const {
    std::uint64_t n = node();
    switch (json_node::tag_of(n)) {
    case json_node::small_int_tag:
        return static_cast<double>(json_node::small_int_of(n));
    case json_node::big_int_tag:
        return static_cast<double>(
            static_cast<std::int64_t>(document_->numbers_[n & json_node::payload_mask]));
    case json_node::double_tag:
        return double_of(document_->numbers_[n & json_node::payload_mask]);
    default:
        return 0;
    }
}

} // namespace kr
