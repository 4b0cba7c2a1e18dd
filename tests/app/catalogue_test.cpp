// The registry's catalogue against docs/scenes.md and the source tree: every type, field and operation a
// scene can name is documented, nothing is documented that the registry does not know, and every type
// lives in the header the catalogue names.
#include "app/register_components.h"
#include "platform/scene/catalogue.h"
#include "platform/scene/registry.h"

#include "tests/support/proses.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace kr::testing {
namespace {

const std::filesystem::path root = KR_SOURCE_DIR;

std::string read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string trimmed(std::string s) {
    const auto first = s.find_first_not_of(' ');
    const auto last = s.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

// A name in backticks as the documentation writes one: `name`, or `name(argument)` for an operation.
struct mention {
    std::string name;
    // Inside parentheses of the prose around it: an explanation (values of an enumeration, a component
    // the field refers to), not a name of the row's own.
    bool aside = false;
};

bool is_identifier(const std::string& s) {
    if (s.empty()) {
        return false;
    }
    for (char c : s) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') {
            return false;
        }
    }
    return !std::isdigit(static_cast<unsigned char>(s[0]));
}

std::vector<mention> mentions(const std::string& cell) {
    std::vector<mention> found;
    int depth = 0;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] == '(') {
            ++depth;
        } else if (cell[i] == ')') {
            depth = std::max(0, depth - 1);
        } else if (cell[i] == '`') {
            const std::size_t end = cell.find('`', i + 1);
            if (end == std::string::npos) {
                break;
            }
            std::string inside = cell.substr(i + 1, end - i - 1);
            inside = inside.substr(0, inside.find('('));
            if (is_identifier(inside)) {
                found.push_back({inside, depth > 0});
            }
            i = end;
        }
    }
    return found;
}

// One row of a component table of docs/scenes.md: the types it documents (its first cell), and its other
// cells under their column heads.
struct row {
    int line = 0;
    std::vector<std::string> types;
    std::vector<std::pair<std::string, std::string>> cells;
};

std::vector<std::string> cells_of(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream s(line.substr(1));
    for (std::string cell; std::getline(s, cell, '|');) {
        cells.push_back(trimmed(cell));
    }
    return cells;
}

std::vector<row> component_rows() {
    std::vector<row> rows;
    std::istringstream doc(read(root / "docs/scenes.md"));
    std::vector<std::string> heads;
    int number = 0;
    for (std::string line; std::getline(doc, line);) {
        ++number;
        if (!line.starts_with("|")) {
            heads.clear();
            continue;
        }
        std::vector<std::string> cells = cells_of(line);
        if (heads.empty()) {
            if (!cells.empty() && cells[0] == "type") {
                heads = cells;
            }
            continue;
        }
        if (line.starts_with("|---")) {
            continue;
        }
        row r;
        r.line = number;
        for (const mention& m : mentions(cells[0])) {
            r.types.push_back(m.name);
        }
        for (std::size_t i = 1; i < cells.size() && i < heads.size(); ++i) {
            r.cells.emplace_back(heads[i], cells[i]);
        }
        rows.push_back(std::move(r));
    }
    return rows;
}

class catalogue_test : public ::testing::Test {
  protected:
    catalogue_test() {
        register_components(types);
        all = catalogue(types);
    }
    registry types;
    json_tree all;
};

TEST_F(catalogue_test, docs_scenes_md_documents_every_type_field_and_operation_the_registry_knows) {
    const std::vector<row> rows = component_rows();
    std::map<std::string, std::string> text_of;
    for (const row& r : rows) {
        for (const std::string& t : r.types) {
            for (const auto& [head, cell] : r.cells) {
                text_of[t] += cell + " ";
            }
        }
    }
    for (const json_tree& t : all) {
        const std::string name = t["type"];
        ASSERT_TRUE(text_of.contains(name)) << "docs/scenes.md has no row for " << name;
        std::set<std::string> named;
        for (const mention& m : mentions(text_of[name])) {
            named.insert(m.name);
        }
        for (const char* part : {"fields", "operations"}) {
            for (const json_tree& member : t[part]) {
                EXPECT_TRUE(named.contains(member["name"].get<std::string>()))
                    << name << ": the " << part << " entry " << member["name"] << " is not documented";
            }
        }
    }
}

TEST_F(catalogue_test, docs_scenes_md_documents_no_type_field_or_operation_the_registry_does_not_know) {
    std::set<std::string> known;
    for (const component_type* t : types.all()) {
        for (const field_desc& f : t->fields) {
            known.insert(f.name);
        }
        for (const op_desc& op : t->ops) {
            known.insert(op.name);
        }
    }
    for (const row& r : component_rows()) {
        std::set<std::string> members;
        for (const std::string& t : r.types) {
            const component_type* type = types.find(t);
            ASSERT_NE(type, nullptr) << "docs/scenes.md:" << r.line << ": the registry knows no type " << t;
            for (const field_desc& f : type->fields) {
                members.insert(f.name);
            }
            for (const op_desc& op : type->ops) {
                members.insert(op.name);
            }
        }
        for (const auto& [head, cell] : r.cells) {
            for (const mention& m : mentions(cell)) {
                // Outside an aside, a name in backticks is the row's own field or operation, a type (the
                // `sprite` a padlock draws), or a field or operation of another type (the ad manager's
                // `showbanner` that a trigger calls).
                if (!m.aside && !members.contains(m.name) && types.find(m.name) == nullptr &&
                    !known.contains(m.name)) {
                    ADD_FAILURE() << "docs/scenes.md:" << r.line << ": " << head << " names `" << m.name
                                  << "`, which no type of the row has";
                }
            }
        }
    }
}

TEST_F(catalogue_test, every_type_is_declared_in_the_header_the_catalogue_names_which_is_named_after_it) {
    // Platform controls that still share a header with a sibling (the renderer includes these headers).
    const std::set<std::string> sharing = {"camera",      "canvas",      "input_field",      "event_trigger",
                                           "scroll_view", "grid_layout", "vertical_layout",  "image",
                                           "sprite",      "mesh",        "tukar_uang_lanjut"};
    for (const json_tree& t : all) {
        const std::string name = t["type"];
        const std::string file = t["file"];
        const std::string text = read(root / file);
        ASSERT_FALSE(text.empty()) << name << ": no header " << file;
        const bool declares = text.find("class " + name + " ") != std::string::npos ||
                              text.find("struct " + name + " ") != std::string::npos ||
                              text.find("using " + name + " = ") != std::string::npos;
        EXPECT_TRUE(declares) << file << " does not declare " << name;
        if (!sharing.contains(name)) {
            EXPECT_EQ(std::filesystem::path(file).stem().string(), name) << name << " lives in " << file;
        }
    }
}

TEST_F(catalogue_test, the_game_prints_the_catalogue) {
    proses game({std::string(KR_BINARY_DIR) + "/kenal-rupiah", "--catalogue"});
    std::string printed;
    for (std::string line = game.baris(); line != "]"; line = game.baris()) {
        printed += line + "\n";
    }
    EXPECT_EQ(json_tree::parse(printed + "]"), all);
    EXPECT_EQ(game.tunggu_selesai(), 0);
}

} // namespace
} // namespace kr::testing
