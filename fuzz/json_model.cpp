#include "fuzz/json_model.h"

#include <algorithm>
#include <string>

namespace kr::fuzz {

nlohmann::json as_nlohmann(json_view value) {
    switch (value.kind()) {
    case json_kind::null:
        return nullptr;
    case json_kind::boolean:
        return value.as_bool();
    case json_kind::integer:
        return value.as_int();
    case json_kind::floating:
        return value.as_double();
    case json_kind::string:
        return std::string(value.as_string());
    case json_kind::array: {
        nlohmann::json out = nlohmann::json::array();
        for (std::size_t i = 0; i < value.size(); ++i) {
            out.push_back(as_nlohmann(value.at(i)));
        }
        return out;
    }
    case json_kind::object: {
        nlohmann::json out = nlohmann::json::object();
        for (json_member m : value.members()) {
            out[std::string(m.key)] = as_nlohmann(m.value);
        }
        return out;
    }
    }
    return nullptr;
}

namespace {

template <class json_tree> bool same_number(const json_tree& a, const json_tree& b) {
    if (a.is_number_integer() && b.is_number_integer()) {
        // Either may be held unsigned; compare without converting through double.
        if (a.is_number_unsigned() != b.is_number_unsigned()) {
            const json_tree& u = a.is_number_unsigned() ? a : b;
            const json_tree& s = a.is_number_unsigned() ? b : a;
            return s.template get<std::int64_t>() >= 0 &&
                   u.template get<std::uint64_t>() ==
                       static_cast<std::uint64_t>(s.template get<std::int64_t>());
        }
        return a == b;
    }
    return a.template get<double>() == b.template get<double>();
}

} // namespace

bool same_scalar(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b) {
    if (a.is_number() && b.is_number()) {
        return same_number(a, b);
    }
    return !a.is_structured() && a == b;
}

bool same_value(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.is_number() && b.is_number()) {
        return same_number(a, b);
    }
    if (a.type() != b.type()) {
        return false;
    }
    if (a.is_array()) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), same_value);
    }
    if (a.is_object()) {
        if (a.size() != b.size()) {
            return false;
        }
        for (auto it = a.begin(); it != a.end(); ++it) {
            auto other = b.find(it.key());
            if (other == b.end() || !same_value(it.value(), *other)) {
                return false;
            }
        }
        return true;
    }
    return a == b;
}

std::size_t nesting(const nlohmann::json& value) {
    std::size_t deepest = 0;
    if (value.is_structured()) {
        for (const nlohmann::json& child : value) {
            deepest = std::max(deepest, nesting(child));
        }
        return deepest + 1;
    }
    return 0;
}

} // namespace kr::fuzz
