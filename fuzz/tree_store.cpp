// The tree store on a real SQLite file against a plain model of the tree. An input is a list of
// operations, one a line: "P path json" stores the value at the path, "D path" removes it, "G path" reads
// it; keys of a path are separated by "/". Every answer must be what the model holds, members in the
// tree's order (integer keys first by number, then the others by bytes).
#include "server/tree_store.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/json_model.h"
#include "fuzz/key_rules.h"
#include "platform/json/json_value.h"
#include "platform/json/json_writer.h"
#include "server/tree_json.h"
#include "server/tree_keys.h"
#include "tests/support/temp_folder.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

using ordered = nlohmann::ordered_json;

// A subtree: a leaf, or children (never both; never an object without children below the root).
struct node {
    std::optional<ordered> leaf;
    std::map<std::string, node, kr::fuzz::member_order> children;

    bool empty() const { return !leaf && children.empty(); }
};

// A value as the store keeps it: arrays as objects keyed by index, nulls and empty objects dropped.
node as_node(const nlohmann::json& value) {
    node n;
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            node child = as_node(it.value());
            if (!child.empty()) {
                n.children[it.key()] = std::move(child);
            }
        }
    } else if (value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i) {
            node child = as_node(value[i]);
            if (!child.empty()) {
                n.children[std::to_string(i)] = std::move(child);
            }
        }
    } else if (!value.is_null()) {
        n.leaf = ordered::parse(value.dump());
    }
    return n;
}

class model {
  public:
    void clear() { root_ = node(); }

    const node* find(const kr::tree_path& path) const {
        const node* at = &root_;
        for (const std::string& key : path) {
            auto it = at->children.find(key);
            if (it == at->children.end()) {
                return nullptr;
            }
            at = &it->second;
        }
        return at;
    }

    void write(const kr::tree_path& path, node value) {
        if (value.empty()) {
            remove(root_, path, 0);
            return;
        }
        // A leaf standing where the value needs a parent object gives way to it.
        node* at = &root_;
        for (const std::string& key : path) {
            at->leaf.reset();
            at = &at->children[key];
        }
        *at = std::move(value);
    }

  private:
    static void remove(node& at, const kr::tree_path& path, std::size_t depth) {
        if (depth == path.size()) {
            at = node();
            return;
        }
        auto it = at.children.find(path[depth]);
        if (it == at.children.end()) {
            return;
        }
        remove(it->second, path, depth + 1);
        if (it->second.empty()) {
            at.children.erase(it);
        }
    }

    node root_;
};

// Whether a stored answer is the model's subtree, members in the same order.
bool same_tree(const ordered& answer, const node* expected) {
    if (expected == nullptr || expected->empty()) {
        return answer.is_null();
    }
    if (expected->leaf) {
        return kr::fuzz::same_scalar(answer, *expected->leaf);
    }
    if (!answer.is_object() || answer.size() != expected->children.size()) {
        return false;
    }
    auto child = expected->children.begin();
    for (auto it = answer.begin(); it != answer.end(); ++it, ++child) {
        if (it.key() != child->first || !same_tree(it.value(), &child->second)) {
            return false;
        }
    }
    return true;
}

struct store_on_disk {
    kr::testing::temp_folder folder;
    std::unique_ptr<kr::tree_store> store;

    store_on_disk() {
        std::string error;
        store = kr::tree_store::open({.path = (folder.path() / "tree.db").string()}, error);
        kr::fuzz::require(store != nullptr, "the store opens", error);
    }
};

kr::tree_store& shared_store() {
    static store_on_disk disk;
    return *disk.store;
}

std::optional<kr::tree_path> read_path(std::string_view text) {
    kr::tree_path path;
    while (!text.empty()) {
        const std::size_t slash = text.find('/');
        const std::string_view key = text.substr(0, slash);
        text = slash == std::string_view::npos ? std::string_view() : text.substr(slash + 1);
        if (key.empty()) {
            continue;
        }
        if (!kr::valid_key(key) || !kr::is_valid_utf8(key)) {
            return std::nullopt;
        }
        path.emplace_back(key);
    }
    if (path.size() > kr::max_path_depth || kr::path_bytes(path) > kr::max_path_bytes) {
        return std::nullopt;
    }
    return path;
}

void check_answer(const kr::store_answer& answer, const model& expected, const kr::tree_path& path,
                  std::string_view what) {
    kr::fuzz::require(answer.result == kr::store_answer::outcome::ok, what, answer.body);
    const ordered got = ordered::parse(answer.body, nullptr, false);
    kr::fuzz::require(!got.is_discarded(), "the store answers JSON", answer.body);
    kr::fuzz::require(same_tree(got, expected.find(path)), what, answer.body);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kr::tree_store& store = shared_store();
    model expected;
    const kr::tree_path root;
    {
        kr::json_read_result nothing = kr::read_json("null");
        check_answer(store.write(root, nothing.document().root()), expected, root, "the store empties");
    }
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    for (int operations = 0; !rest.empty() && operations < 32; ++operations) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.size() < 2 || line[1] != ' ') {
            continue;
        }
        const char op = line[0];
        line.remove_prefix(2);
        const std::size_t blank = line.find(' ');
        const std::optional<kr::tree_path> path = read_path(line.substr(0, blank));
        const std::string_view body =
            blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
        if (!path) {
            continue;
        }
        if (op == 'G') {
            check_answer(store.read(*path), expected, *path, "a read answers what the model holds");
        } else if (op == 'D' || op == 'P') {
            const std::string text = op == 'D' ? std::string("null") : std::string(body);
            const nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
            kr::json_read_result read = kr::read_json(text);
            // What the reader refuses, or reads unlike nlohmann, is the JSON target's to find.
            if (value.is_discarded() || !read.ok() ||
                !kr::check_data(read.document().root(), *path).empty()) {
                continue;
            }
            expected.write(*path, as_node(value));
            check_answer(store.write(*path, read.document().root()), expected, *path,
                         "a write answers the value as stored");
            check_answer(store.read(root), expected, root, "after a write the tree is what the model holds");
        }
    }
    return 0;
}
