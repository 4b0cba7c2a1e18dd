#pragma once

#include "server/tree_keys.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kr {

// The query parameters of a REST request, as Firebase's REST reference defines them. Values are read
// percent-decoded; orderBy, startAt, endAt and equalTo are JSON ("$key", "userScore", 100, "Budi").
struct rest_query {
    enum class print_mode { normal, pretty, silent };
    enum class order { none, key, value, child };

    print_mode print = print_mode::normal;
    bool shallow = false;
    order order_by = order::none;
    // The child path of orderBy="a/b".
    tree_path order_child;
    // JSON text of a primitive, as given.
    std::optional<std::string> start_at;
    std::optional<std::string> end_at;
    std::optional<std::string> equal_to;
    std::optional<std::uint64_t> limit_first;
    std::optional<std::uint64_t> limit_last;
    // format=export: priorities included (this server keeps none, so the answer is the plain one).
    bool export_format = false;
    // download=NAME: the answer as a file of that name (Content-Disposition).
    std::string download;
    // callback=NAME: the answer wrapped as JavaScript, NAME(value);
    std::string callback;
    // x-http-method-override=METHOD, for clients that can only send GET and POST.
    std::string method_override;
    // auth=SECRET: the database secret, which bypasses the security rules (any other value is anonymous).
    std::string auth;

    bool filtered() const { return order_by != order::none; }
};

// Reads the part of a target after "?" into query; "" when it is valid, otherwise Firebase's error text
// for it. access_token, timeout and writeSizeLimit are checked for form and otherwise ignored;
// names the reference does not define are ignored.
std::string parse_rest_query(std::string_view text, rest_query& query);

// Percent-decodes text once, "+" read as a blank; false for a broken escape.
bool percent_decode(std::string_view raw, std::string& out);

} // namespace kr
