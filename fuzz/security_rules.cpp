// Arbitrary bytes read as a rules file. Whatever is refused must say where; rules that are read are then
// judged for a few requests against a small stored tree, which must end with an answer, whatever the
// expressions do.
#include "server/security_rules.h"
#include "fuzz/fuzz_check.h"
#include "platform/json/json_value.h"
#include "server/index_rules.h"
#include "server/tree_store.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::unique_ptr<kr::security_rules> rules = kr::security_rules::read(text, error);
    std::vector<kr::index_rule> indexes;
    const std::string index_error = kr::read_index_rules(text, indexes);
    if (!rules) {
        kr::fuzz::require(error.rfind("line ", 0) == 0, "a refused rules file is named by line and column",
                          error);
        return 0;
    }
    kr::fuzz::require(index_error.empty() || index_error.rfind("line ", 0) == 0,
                      "a refused index is named by line and column", index_error);
    const kr::stored_reader stored = [](const kr::tree_path& path) -> std::optional<std::string> {
        if (path.empty()) {
            return R"({"a":{"b":1,"c":"x"},"skor_kuis":{"Budi":{"userName":"Budi","userScore":5}}})";
        }
        return path.size() == 1 && path[0] == "a" ? R"({"b":1,"c":"x"})" : "null";
    };
    kr::json_read_result body = kr::read_json(R"({"userName":"Budi","userScore":7,"d":[1,"2",true]})");
    const kr::json_view value = body.document().root();
    for (const kr::tree_path& path :
         {kr::tree_path{}, kr::tree_path{"a"}, kr::tree_path{"a", "b"}, kr::tree_path{"skor_kuis", "Budi"}}) {
        rules->can_read(path, stored, 1000);
        rules->can_write({kr::write_part{path, value}}, stored, 1000);
        rules->can_write({kr::write_part{path, kr::json_view()}}, stored, 1000);
    }
    return 0;
}
