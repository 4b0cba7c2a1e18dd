#include "server/tree_json.h"

#include "platform/json/json_writer.h"

#include <charconv>
#include <vector>

namespace kr {

namespace {

std::string shown_key(std::string_view key) {
    constexpr std::size_t shown = 64;
    return key.size() > shown ? std::string(key.substr(0, shown)) + "..." : std::string(key);
}

struct data_checker {
    std::size_t depth = 0;
    std::size_t bytes = 0;
    std::string error;

    bool child(std::string_view key, json_view value) {
        if (!valid_key(key)) {
            error = "Invalid data; key \"" + shown_key(key) +
                    "\" is not allowed: keys must not be empty or contain \".\", \"$\", \"#\", \"[\", \"]\", "
                    "\"/\" "
                    "or ASCII control characters.";
            return false;
        }
        std::size_t saved_bytes = bytes;
        bytes += (depth == 0 ? 0 : 1) + key.size();
        ++depth;
        if (depth > max_path_depth) {
            error = "Invalid data; the data is nested more than 32 levels deep.";
            return false;
        }
        if (bytes > max_path_bytes) {
            error = "Invalid data; the path of key \"" + shown_key(key) + "\" is longer than 768 bytes.";
            return false;
        }
        bool ok = check(value);
        --depth;
        bytes = saved_bytes;
        return ok;
    }

    bool check(json_view value) {
        if (value.is_object()) {
            for (json_member m : value.members()) {
                if (!child(m.key, m.value)) {
                    return false;
                }
            }
        } else if (value.is_array()) {
            char digits[24];
            for (std::size_t i = 0; i < value.size(); ++i) {
                auto end = std::to_chars(digits, digits + sizeof digits, i).ptr;
                if (!child(std::string_view(digits, static_cast<std::size_t>(end - digits)), value.at(i))) {
                    return false;
                }
            }
        }
        return true;
    }
};

void append_leaf_json(std::string& out, json_view value) {
    json_writer w;
    w.value(value);
    out = w.take();
}

class leaf_walker {
  public:
    explicit leaf_walker(const leaf_handler& leaf) : leaf_(leaf) {}

    bool walk(json_view value, std::string& path) {
        switch (value.kind()) {
        case json_kind::null:
            return true;
        case json_kind::object:
            for (json_member m : value.members()) {
                std::size_t mark = path.size();
                append_encoded_key(path, m.key);
                bool ok = walk(m.value, path);
                path.resize(mark);
                if (!ok) {
                    return false;
                }
            }
            return true;
        case json_kind::array: {
            char digits[24];
            for (std::size_t i = 0; i < value.size(); ++i) {
                auto end = std::to_chars(digits, digits + sizeof digits, i).ptr;
                std::size_t mark = path.size();
                append_encoded_key(path, std::string_view(digits, static_cast<std::size_t>(end - digits)));
                bool ok = walk(value.at(i), path);
                path.resize(mark);
                if (!ok) {
                    return false;
                }
            }
            return true;
        }
        default:
            append_leaf_json(text_, value);
            return leaf_(path, text_);
        }
    }

  private:
    const leaf_handler& leaf_;
    std::string text_;
};

} // namespace

std::string check_data(json_view value, const tree_path& path) {
    data_checker checker;
    checker.depth = path.size();
    checker.bytes = path_bytes(path);
    checker.check(value);
    return checker.error;
}

bool for_each_leaf(json_view value, std::string prefix, const leaf_handler& leaf) {
    return leaf_walker(leaf).walk(value, prefix);
}

bool subtree_writer::add(std::string_view relative_path, std::string_view value_json) {
    if (relative_path.empty()) {
        // The subtree is a single leaf; nothing else can lie below it.
        if (any_) {
            return false;
        }
        out_.assign(value_json);
        any_ = true;
        scalar_ = true;
        return true;
    }
    if (scalar_) {
        return false;
    }
    keys_.clear();
    std::string_view rest = relative_path;
    while (!rest.empty()) {
        std::string_view key;
        if (!take_encoded_key(rest, key)) {
            return false;
        }
        keys_.push_back(key);
    }
    // The objects open now are the previous leaf's keys but its last; keep those this leaf shares.
    std::size_t shared = 0;
    std::size_t offset = 0;
    while (shared < open_ && shared + 1 < keys_.size()) {
        std::size_t end = previous_ends_[shared];
        if (std::string_view(previous_).substr(offset, end - offset) != keys_[shared]) {
            break;
        }
        offset = end;
        ++shared;
    }
    if (!any_) {
        out_.push_back('{');
    } else {
        out_.append(open_ - shared, '}');
        out_.push_back(',');
    }
    for (std::size_t i = shared; i < keys_.size(); ++i) {
        // An integer key is 0x01 and four bytes with the sign bit flipped: 0x80 and above is not negative.
        integer_keys_ =
            integer_keys_ || (keys_[i][0] == '\x01' && static_cast<unsigned char>(keys_[i][1]) >= 0x80);
        key_.clear();
        append_decoded_key(key_, keys_[i]);
        append_json_string(out_, key_);
        out_.append(i + 1 < keys_.size() ? ":{" : ":");
    }
    out_.append(value_json);
    open_ = keys_.size() - 1;
    previous_.assign(relative_path);
    previous_ends_.clear();
    std::size_t end = 0;
    for (std::string_view key : keys_) {
        end += key.size();
        previous_ends_.push_back(end);
    }
    any_ = true;
    return true;
}

std::string subtree_writer::finish() {
    if (!any_) {
        return "null";
    }
    if (!scalar_) {
        out_.append(open_ + 1, '}');
    }
    return std::move(out_);
}

} // namespace kr
