// The REST path and key rules: a target as sent becomes keys that follow the rules, or a refusal; every
// key's encoded form reads back, sorts in member order (integer keys first by number, the rest by bytes)
// and holds everything below it in its range. The input is a request target, and, split at line feeds,
// a list of keys.
#include "server/rest_path.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/key_rules.h"
#include "server/tree_keys.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

std::string percent_encoded(const kr::tree_path& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const std::string& key : path) {
        out += '/';
        for (unsigned char c : key) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return (out.empty() ? "/" : out) + ".json";
}

void check_target(std::string_view text) {
    const kr::rest_target target = kr::parse_rest_target(text);
    if (!target.ok()) {
        kr::fuzz::require(target.status == 400 || target.status == 405,
                          "a refused target answers 400 or 405");
        kr::fuzz::require(!target.error.empty(), "a refused target says why");
        return;
    }
    kr::fuzz::require(target.path.size() <= kr::max_path_depth, "a path is at most 32 keys deep");
    kr::fuzz::require(kr::path_bytes(target.path) <= kr::max_path_bytes, "a path is at most 768 bytes long");
    for (const std::string& key : target.path) {
        kr::fuzz::require(kr::fuzz::plain_valid_key(key), "every key of a path follows the key rules", key);
    }
    const kr::rest_target again = kr::parse_rest_target(percent_encoded(target.path));
    kr::fuzz::require(again.ok() && again.path == target.path, "a path written percent-encoded reads back");
}

void check_keys(const std::vector<std::string_view>& keys) {
    std::vector<std::string> encoded;
    for (std::string_view key : keys) {
        kr::fuzz::require(kr::valid_key(key) == kr::fuzz::plain_valid_key(key),
                          "valid_key follows the key rules", key);
        kr::fuzz::require(kr::integer_key(key) == kr::fuzz::plain_integer_key(key),
                          "integer_key takes plain int32s", key);
        if (!kr::fuzz::plain_valid_key(key)) {
            continue;
        }
        std::string one;
        kr::append_encoded_key(one, key);
        std::string_view rest = one;
        std::string_view taken;
        kr::fuzz::require(kr::take_encoded_key(rest, taken) && rest.empty() && taken == one,
                          "an encoded key is taken whole", key);
        std::string decoded;
        kr::append_decoded_key(decoded, taken);
        kr::fuzz::require(decoded == key, "an encoded key decodes to itself", key);
        encoded.push_back(one);
    }
    std::vector<std::string_view> valid;
    for (std::string_view key : keys) {
        if (kr::fuzz::plain_valid_key(key)) {
            valid.push_back(key);
        }
    }
    for (std::size_t i = 0; i < valid.size(); ++i) {
        for (std::size_t j = 0; j < valid.size(); ++j) {
            kr::fuzz::require((encoded[i] < encoded[j]) == kr::fuzz::member_order()(valid[i], valid[j]),
                              "encoded keys sort in member order",
                              std::string(valid[i]) + " / " + std::string(valid[j]));
            // Everything below a key lies in its range, and nothing else does.
            const std::string below = encoded[i] + encoded[j];
            const std::string upper = encoded[i] + kr::after_subtree;
            kr::fuzz::require(below >= encoded[i] && below < upper, "a subtree lies in its key's range");
            const bool inside = encoded[j] >= encoded[i] && encoded[j] < upper;
            kr::fuzz::require(inside == (valid[i] == valid[j]), "another key lies outside a key's range");
        }
    }
    const kr::tree_path path(valid.begin(), valid.end());
    std::string joined;
    for (const std::string& key : path) {
        joined += (joined.empty() ? "" : "/") + key;
    }
    kr::fuzz::require(kr::path_bytes(path) == joined.size(), "path_bytes counts a/b/c");
    const std::string encoded_path = kr::encode_path(path);
    std::string_view rest = encoded_path;
    std::size_t count = 0;
    std::string_view key;
    while (!rest.empty()) {
        kr::fuzz::require(kr::take_encoded_key(rest, key), "an encoded path splits into its keys");
        ++count;
    }
    kr::fuzz::require(count == path.size(), "an encoded path has one key per key");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check_target(text);
    std::vector<std::string_view> keys;
    std::string_view rest = text;
    while (keys.size() < 64) {
        const std::size_t end = rest.find('\n');
        keys.push_back(rest.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(end + 1);
    }
    check_keys(keys);
    return 0;
}
