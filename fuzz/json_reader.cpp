// The JSON reader against nlohmann's parser (the same texts accepted, the same values read), through the
// writer and back (the same value, and the writer's text a fixed point), and read member by member (the
// same members as the whole document) or for a few named members of each (the same values).
#include "fuzz/fuzz_check.h"
#include "fuzz/json_model.h"
#include "platform/json/json_value.h"
#include "platform/json/json_writer.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::size_t max_depth = 512;

struct handed_member {
    std::string key;
    std::string json;
};

void check_members(const std::string& text, kr::json_view root) {
    std::vector<handed_member> handed;
    std::string error;
    const bool ok = kr::read_json_members(
        text,
        [&](std::string_view key, kr::json_view value) {
            handed.push_back({std::string(key), kr::to_json(value)});
        },
        [&] { handed.clear(); }, &error, max_depth);
    kr::fuzz::require(ok == (root.is_object() || root.is_array()),
                      "read_json_members accepts exactly the objects and arrays read_json accepts", error);
    if (!ok) {
        return;
    }
    kr::fuzz::require(handed.size() == root.size(), "read_json_members hands over every member");
    for (std::size_t i = 0; i < handed.size(); ++i) {
        const bool object = root.is_object();
        const std::string key = object ? std::string(root.member(i).key) : std::string();
        const kr::json_view value = object ? root.member(i).value : root.at(i);
        kr::fuzz::require(handed[i].key == key, "read_json_members keeps member names and order", key);
        kr::fuzz::require(handed[i].json == kr::to_json(value), "read_json_members reads the same values",
                          handed[i].json);
    }
}

// Read for a few members of each value: names that stand in the text's records (the first record's first
// and last members) and two that seldom do.
void check_fields(const std::string& text, kr::json_view root) {
    std::vector<std::string> asked = {"userName", "a"};
    const kr::json_view first = root.size() == 0   ? kr::json_view()
                                : root.is_object() ? root.member(0).value
                                                   : root.at(0);
    if (first.is_object() && first.size() > 0) {
        asked.emplace_back(first.member(0).key);
        asked.emplace_back(first.member(first.size() - 1).key);
    }
    const std::vector<std::string_view> names(asked.begin(), asked.end());
    std::vector<std::string> handed;
    std::string error;
    const bool ok = kr::read_json_fields(
        text, names,
        [&](std::string_view key, std::span<const std::optional<kr::json_view>> found) {
            std::string line(key);
            for (const std::optional<kr::json_view>& value : found) {
                line += value ? " " + kr::to_json(*value) : " -";
            }
            handed.push_back(line);
        },
        [&] { handed.clear(); }, &error, max_depth);
    kr::fuzz::require(ok == (root.is_object() || root.is_array()),
                      "read_json_fields accepts exactly the objects and arrays read_json accepts", error);
    if (!ok) {
        return;
    }
    kr::fuzz::require(handed.size() == root.size(), "read_json_fields hands over every member");
    for (std::size_t i = 0; i < handed.size(); ++i) {
        const kr::json_member m = root.is_object() ? root.member(i) : kr::json_member{{}, root.at(i)};
        std::string line(m.key);
        for (std::string_view name : names) {
            const std::optional<kr::json_view> value = m.value.find(name);
            line += value ? " " + kr::to_json(*value) : " -";
        }
        kr::fuzz::require(handed[i] == line, "read_json_fields finds the values the whole document holds",
                          handed[i] + " vs " + line);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    kr::json_read_result read = kr::read_json(text, max_depth);
    // nlohmann's parser takes a NUL byte for the end of the text; JSON allows none anywhere.
    const nlohmann::json other = text.find('\0') == std::string::npos
                                     ? nlohmann::json::parse(text, nullptr, false)
                                     : nlohmann::json(nlohmann::json::value_t::discarded);

    if (!read.ok()) {
        check_members(text, kr::json_view());
        check_fields(text, kr::json_view());
        // Deep nesting is the one refusal of a text that is valid JSON.
        kr::fuzz::require(other.is_discarded() || kr::fuzz::nesting(other) > max_depth,
                          "read_json refuses only what is not JSON", read.error());
        return 0;
    }
    kr::fuzz::require(!other.is_discarded(), "read_json accepts only JSON", text);
    const kr::json_view root = read.document().root();
    const nlohmann::json ours = kr::fuzz::as_nlohmann(root);
    kr::fuzz::require(kr::fuzz::same_value(ours, other), "read_json reads the values nlohmann reads",
                      ours.dump() + " vs " + other.dump());

    const std::string written = kr::to_json(root);
    kr::json_read_result again = kr::read_json(written, max_depth);
    kr::fuzz::require(again.ok(), "the writer's text reads back", written);
    kr::fuzz::require(kr::fuzz::same_value(kr::fuzz::as_nlohmann(again.document().root()), ours),
                      "the writer's text reads back as the same value", written);
    kr::fuzz::require(kr::to_json(again.document().root()) == written, "the writer's text is a fixed point",
                      written);
    kr::fuzz::require(kr::is_valid_utf8(written), "the writer writes UTF-8");

    check_members(text, root);
    check_fields(text, root);
    return 0;
}
