#pragma once

#include "platform/json/json_value.h"
#include "server/tree_keys.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kr {

// The tree is stored as its leaves: one row per string, number or boolean, keyed by its encoded path.
// These turn JSON into leaves and leaves back into JSON.

// What a body may not hold, as an error text to answer, or "" when it may be stored under path: keys that
// break valid_key(), paths deeper than max_path_depth or longer than max_path_bytes.
std::string check_data(json_view value, const tree_path& path);

// Calls leaf(encoded path, value as JSON) for every leaf of value, with prefix (an encoded path) before
// each path. Arrays become objects keyed "0", "1", ...; nulls and empty objects or arrays store nothing.
using leaf_handler = std::function<bool(std::string_view encoded_path, std::string_view value_json)>;
bool for_each_leaf(json_view value, std::string prefix, const leaf_handler& leaf);

// Builds the JSON of a subtree from its leaves, given in encoded-path order with the subtree's own
// encoded path removed from the front: members come out in the tree's order, "null" when there are no
// leaves, and the value alone when the one leaf is the subtree itself (an empty path).
class subtree_writer {
  public:
    // False when the path is malformed (which a store of our own never holds).
    bool add(std::string_view relative_path, std::string_view value_json);
    std::string finish();
    std::size_t size() const { return out_.size(); }
    // Whether a key written so far is a non-negative integer.
    bool integer_keys() const { return integer_keys_; }

  private:
    std::string out_;
    // The previous leaf's path and where each of its keys ends in it.
    std::string previous_;
    std::vector<std::size_t> previous_ends_;
    std::vector<std::string_view> keys_;
    std::string key_;
    std::size_t open_ = 0;
    bool any_ = false;
    bool scalar_ = false;
    bool integer_keys_ = false;
};

} // namespace kr
