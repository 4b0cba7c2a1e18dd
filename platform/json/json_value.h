#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kr {

// A JSON document read whole into a compact form, and views of its values.
//
// Reading keeps the members of every object in the order in which they stand in the text, so a high-score
// table comes out in the server's order. A name given twice keeps the value given last, in the place where
// it first stood, as JavaScript's JSON.parse does:
//
//     json_read_result read = read_json(std::move(body));
//     if (!read.ok()) { /* read.error() says what is wrong */ }
//     json_view table = read.document().root();
//     for (json_member record : table.members()) {      // or table.size() and table.member(i)
//         std::optional<json_view> name = record.value.find("userName");
//         std::optional<json_view> score = record.value.find("userScore");
//         if (name && name->is_string() && score && score->is_integer()) { ... name->as_string() ... }
//     }
//
// An array is read as an array; a reader that wants "object or array" (the server may render an object
// whose keys are all small integers as an array) looks at kind() first.
//
// The document owns the text it was read from. Views and the string_views they hand out belong to the
// document object: take them once it is in place, and keep it there while they are used. A value costs 8
// bytes, a string points into the text unless it had escapes, so a document needs about as much memory
// as its text again. Access never throws: asking a value for the wrong kind gives an empty result (0,
// false, "", no members).

enum class json_kind : std::uint8_t { null, boolean, integer, floating, string, array, object };

class json_document;
struct json_member;

class json_view {
  public:
    json_view() = default;
    json_view(const json_document* document, std::uint32_t index) : document_(document), index_(index) {}

    json_kind kind() const;
    bool is_null() const { return kind() == json_kind::null; }
    bool is_bool() const { return kind() == json_kind::boolean; }
    bool is_integer() const;
    bool is_number() const { return kind() == json_kind::integer || kind() == json_kind::floating; }
    bool is_string() const;
    bool is_array() const { return kind() == json_kind::array; }
    bool is_object() const { return kind() == json_kind::object; }

    bool as_bool() const;
    // An integer as is; a floating-point number is truncated toward zero, clamped to the int64 range.
    std::int64_t as_int() const;
    double as_double() const;
    std::string_view as_string() const;

    // Elements of an array or members of an object; 0 for anything else.
    std::size_t size() const;
    // Element i of an array (i < size()).
    json_view at(std::size_t i) const;
    // Member i of an object (i < size()).
    json_member member(std::size_t i) const;
    // The first member with this name, searched in document order.
    std::optional<json_view> find(std::string_view key) const;

    class member_range;
    member_range members() const;

  private:
    std::uint64_t node() const;
    std::int64_t as_wide_int() const;
    const json_document* document_ = nullptr;
    std::uint32_t index_ = 0;
};

struct json_member {
    std::string_view key;
    json_view value;
};

class json_document {
  public:
    json_document() = default;
    json_view root() const { return json_view(this, root_); }

  private:
    friend class json_view;
    friend class json_builder;

    std::string_view text_at(std::uint32_t offset, std::uint32_t length) const {
        if (offset >= text_size_) {
            return std::string_view(unescaped_.data() + (offset - text_size_), length);
        }
        return std::string_view(text_.data() + offset, length);
    }

    // The text as read (with room for the parser's padding) and the strings that had escapes, unescaped;
    // a string's offset counts through the text first and the unescaped strings after it.
    std::string text_;
    std::uint32_t text_size_ = 0;
    std::string unescaped_;
    // One word per value: the kind in the top 3 bits, the rest its payload (see json_builder).
    std::vector<std::uint64_t> nodes_{0};
    std::vector<std::uint64_t> numbers_;
    std::uint32_t root_ = 0;
};

class json_read_result {
  public:
    json_read_result(json_document document, std::string error)
        : document_(std::move(document)), error_(std::move(error)) {}
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    // The document read; a document whose root is null when reading failed.
    json_document& document() { return document_; }
    const json_document& document() const { return document_; }

  private:
    json_document document_;
    std::string error_;
};

// The reader needs this many bytes of spare capacity after the text; a text that has them (the HTTP
// client's bodies do) is read without being copied.
constexpr std::size_t json_read_padding = 64;

// Reads one JSON value (objects, arrays, strings, numbers, true, false, null, with blanks around it) and
// nothing after it. The text is kept by the document, so pass it by move to avoid a copy. Integers that
// fit in 64 bits signed stay integers; other numbers become the nearest double, as JSON.parse reads them.
// Garbage, truncated text, invalid UTF-8, control characters inside strings, numbers beyond the range of a
// double and nesting deeper than max_depth give an error.
json_read_result read_json(std::string text, std::size_t max_depth = 512);

// Receives one member of a top-level object (its key) or one element of a top-level array (an empty key).
using json_member_handler = std::function<void(std::string_view key, json_view value)>;
// Told to forget every member handed over so far: they are handed over again, from the first.
using json_restart_handler = std::function<void()>;

// Reads a text whose value is an object or an array one member (or element) at a time, without a document
// of the whole text: each member's value is built into a small document of its own, handed to `each` in
// document order, and cleared for the next one. Reading a large table thus takes the text (kept while
// reading: pass it by move), simdjson's index of it and one member. Depth counts from the top-level value,
// as in read_json.
//
// A name that stands twice among the top-level members is handed over once, with its last value, where it
// first stood. The names are checked as they are read, and whether one stood twice is known at the end of
// the text: then `start_over` is called, the text is read whole and its members are handed over again
// from the first. A caller keeps nothing of what it was handed before that call.
//
//     bool ok = read_json_members(std::move(body), [&](std::string_view key, json_view record) {
//         std::optional<json_view> name = record.find("name");
//         if (name && name->is_string()) { names.emplace_back(name->as_string()); }  // copied
//     }, [&] { names.clear(); }, &error);
//
// The key, the value and everything they hand out are valid during the call only: copy what must be kept.
//
// Gives true when the whole text was read. Gives false, with the message in *error (when error is not
// null; empty after a success), for the texts read_json refuses, with its messages, and for a value that
// is no object or array ("JSON value is not an object or an array"); `each` is not called after the error
// is found. Some errors (invalid UTF-8, an unclosed string) are found before the first member, most only
// when the walk reaches them: the members before them have then been handed over already, so a caller
// that must not use part of a refused text keeps what it takes aside until true comes back.
bool read_json_members(std::string text, const json_member_handler& each,
                       const json_restart_handler& start_over, std::string* error,
                       std::size_t max_depth = 512);

// Receives one member of a top-level object (its key) or one element of a top-level array (an empty key):
// found[i] is the value of its member names[i] when it is an object that has one, or nothing.
using json_fields_handler =
    std::function<void(std::string_view key, std::span<const std::optional<json_view>> found)>;

// As read_json_members, with the same errors, the same handling of a name that stands twice and the same
// limits, but each member's value is not handed over whole: only the values of its members of the given
// names, the last of each where one stands twice, as in read_json. Every value is still read and
// checked, but only those asked for are kept, which makes a table of small records cheaper to read:
//
//     const std::string_view names[] = {"userName", "userScore"};
//     bool ok = read_json_fields(std::move(body), names, [&](std::string_view key,
//                                std::span<const std::optional<json_view>> found) { ... found[1] ... },
//                                [&] { ... }, &error);
bool read_json_fields(std::string text, std::span<const std::string_view> names,
                      const json_fields_handler& each, const json_restart_handler& start_over,
                      std::string* error, std::size_t max_depth = 512);

// Node layout, shared by the reader and the views.
namespace json_node {
enum tag : std::uint64_t {
    null_tag = 0,
    bool_tag = 1,
    small_int_tag = 2,
    big_int_tag = 3,
    double_tag = 4,
    string_tag = 5,
    array_tag = 6,
    object_tag = 7,
};
constexpr int tag_shift = 61;
constexpr std::uint64_t payload_mask = (std::uint64_t{1} << tag_shift) - 1;
constexpr std::int64_t small_int_min = -(std::int64_t{1} << 60);
constexpr std::int64_t small_int_max = (std::int64_t{1} << 60) - 1;
// Strings and containers: low 32 bits offset or first child, high 29 bits length or count.
constexpr std::uint64_t max_length = (std::uint64_t{1} << 29) - 1;

inline std::uint64_t tag_of(std::uint64_t node) {
    return node >> tag_shift;
}
inline std::uint64_t make(tag t, std::uint64_t payload) {
    return (std::uint64_t{t} << tag_shift) | payload;
}
inline std::uint64_t make_span(tag t, std::uint32_t low, std::uint64_t length) {
    return make(t, (length << 32) | low);
}
inline std::uint32_t low_of(std::uint64_t node) {
    return static_cast<std::uint32_t>(node);
}
inline std::uint32_t length_of(std::uint64_t node) {
    return static_cast<std::uint32_t>((node & payload_mask) >> 32);
}
inline std::int64_t small_int_of(std::uint64_t node) {
    // Sign-extend the 61-bit payload.
    return static_cast<std::int64_t>(node << 3) >> 3;
}
} // namespace json_node

inline std::uint64_t json_view::node() const {
    return document_ ? document_->nodes_[index_] : 0;
}

inline json_kind json_view::kind() const {
    switch (json_node::tag_of(node())) {
    case json_node::bool_tag:
        return json_kind::boolean;
    case json_node::small_int_tag:
    case json_node::big_int_tag:
        return json_kind::integer;
    case json_node::double_tag:
        return json_kind::floating;
    case json_node::string_tag:
        return json_kind::string;
    case json_node::array_tag:
        return json_kind::array;
    case json_node::object_tag:
        return json_kind::object;
    default:
        return json_kind::null;
    }
}

// Strings and small integers are most of what a table holds: asked for without going through kind().
inline bool json_view::is_string() const {
    return json_node::tag_of(node()) == json_node::string_tag;
}

inline bool json_view::is_integer() const {
    const std::uint64_t tag = json_node::tag_of(node());
    return tag == json_node::small_int_tag || tag == json_node::big_int_tag;
}

inline std::int64_t json_view::as_int() const {
    const std::uint64_t n = node();
    return json_node::tag_of(n) == json_node::small_int_tag ? json_node::small_int_of(n) : as_wide_int();
}

inline bool json_view::as_bool() const {
    std::uint64_t n = node();
    return json_node::tag_of(n) == json_node::bool_tag && (n & json_node::payload_mask) != 0;
}

inline std::string_view json_view::as_string() const {
    std::uint64_t n = node();
    if (json_node::tag_of(n) != json_node::string_tag) {
        return {};
    }
    return document_->text_at(json_node::low_of(n), json_node::length_of(n));
}

inline std::size_t json_view::size() const {
    std::uint64_t n = node();
    std::uint64_t t = json_node::tag_of(n);
    return (t == json_node::array_tag || t == json_node::object_tag) ? json_node::length_of(n) : 0;
}

inline json_view json_view::at(std::size_t i) const {
    return json_view(document_, json_node::low_of(node()) + static_cast<std::uint32_t>(i));
}

inline json_member json_view::member(std::size_t i) const {
    std::uint32_t key_index = json_node::low_of(node()) + static_cast<std::uint32_t>(2 * i);
    std::uint64_t key = document_->nodes_[key_index];
    return json_member{document_->text_at(json_node::low_of(key), json_node::length_of(key)),
                       json_view(document_, key_index + 1)};
}

inline std::optional<json_view> json_view::find(std::string_view key) const {
    if (!is_object()) {
        return std::nullopt;
    }
    std::size_t count = size();
    for (std::size_t i = 0; i < count; ++i) {
        json_member m = member(i);
        if (m.key == key) {
            return m.value;
        }
    }
    return std::nullopt;
}

class json_view::member_range {
  public:
    class iterator {
      public:
        iterator(const json_view* owner, std::size_t i) : owner_(owner), i_(i) {}
        json_member operator*() const { return owner_->member(i_); }
        iterator& operator++() {
            ++i_;
            return *this;
        }
        bool operator==(const iterator& other) const { return i_ == other.i_; }

      private:
        const json_view* owner_ = nullptr;
        std::size_t i_ = 0;
    };
    explicit member_range(json_view owner) : owner_(owner) {}
    iterator begin() const { return iterator(&owner_, 0); }
    iterator end() const { return iterator(&owner_, owner_.is_object() ? owner_.size() : 0); }

  private:
    json_view owner_;
};

inline json_view::member_range json_view::members() const {
    return member_range(*this);
}

} // namespace kr
