#include "platform/json/json_value.h"

#include "platform/json/distinct_names.h"
#include "platform/json/huge_pages.h"
#include "platform/json/name_hash.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <locale.h>
#include <stdlib.h>

namespace kr {

namespace od = simdjson::ondemand;

static_assert(json_read_padding >= simdjson::SIMDJSON_PADDING);
// The string scan reads eight bytes at a time and takes the first one as the lowest.
static_assert(std::endian::native == std::endian::little);

// Walks simdjson's on-demand iterator over the whole text once and lays the values out as nodes: the
// children of an array, or the key and value nodes of an object's members, end up next to each other, so
// a container is its first child's index and a count. Either the whole text becomes one document, or the
// members of the top-level value become one document after the other, each holding the whole text but
// the nodes of that member alone.
class json_builder {
  public:
    json_builder(json_document& document, std::size_t max_depth) : doc_(document), max_depth_(max_depth) {}

    static json_read_result read(std::string text, std::size_t max_depth) {
        json_document document;
        document.text_ = std::move(text);
        std::string error = json_builder(document, max_depth).build();
        if (!error.empty()) {
            return json_read_result(json_document(), std::move(error));
        }
        return json_read_result(std::move(document), {});
    }

    static bool read_members(std::string text, const json_member_handler& each,
                             const json_restart_handler& start_over, std::string* error,
                             std::size_t max_depth) {
        json_document document;
        document.text_ = std::move(text);
        json_builder builder(document, max_depth);
        std::string message = builder.build_each(
            [&](od::value& value, const std::uint64_t* key) {
                std::uint64_t child = 0;
                if (!builder.value(value, 2, child)) {
                    return false;
                }
                builder.hand_over(child);
                each(builder.key_of(key), document.root());
                return true;
            },
            [&](json_member m) { each(m.key, m.value); }, start_over);
        return report(std::move(message), error);
    }

    static bool read_fields(std::string text, std::span<const std::string_view> names,
                            const json_fields_handler& each, const json_restart_handler& start_over,
                            std::string* error, std::size_t max_depth) {
        json_document document;
        document.text_ = std::move(text);
        json_builder builder(document, max_depth);
        std::vector<std::optional<json_view>> found(names.size());
        builder.expect_names(names);
        std::string message = builder.build_each(
            [&](od::value& value, const std::uint64_t* key) {
                if (!builder.pick(value, names, found)) {
                    return false;
                }
                each(builder.key_of(key), found);
                return true;
            },
            [&](json_member m) {
                for (std::size_t i = 0; i < names.size(); ++i) {
                    found[i] = m.value.find(names[i]);
                }
                each(m.key, found);
            },
            start_over);
        return report(std::move(message), error);
    }

    std::string build() {
        if (!prepare_text()) {
            return error_;
        }
        // Every value but the root takes at least two bytes of text, so this bound saves the node list from
        // growing by copies; pages that are never written cost no memory.
        const std::size_t most_values = doc_.text_size_ / 2 + 2;
        doc_.nodes_.clear();
        doc_.nodes_.reserve(most_values);
        scratch_.reserve(most_values);
        prefer_huge_pages(doc_.nodes_.data(), doc_.nodes_.capacity() * sizeof(std::uint64_t));
        prefer_huge_pages(scratch_.data(), scratch_.capacity() * sizeof(std::uint64_t));

        od::parser parser;
        od::document document;
        if (auto error = iterate(parser).get(document)) {
            return describe(error);
        }
        std::uint64_t root = 0;
        if (!root_value(document, root)) {
            return error_;
        }
        hand_over(root);
        return {};
    }

    // The members of the top-level object, or the elements of the top-level array, one after the other:
    // each read by `read` (the value and its key's node, none for an element) into the emptied document
    // and handed over by it. When a name stood twice, `start_over` is called and the members of the text read
    // whole are handed to `again`.
    template <class reader, class rereader>
    std::string build_each(reader&& read, rereader&& again, const json_restart_handler& start_over) {
        if (!prepare_text()) {
            return error_;
        }
        od::parser parser;
        od::document document;
        if (auto error = iterate(parser).get(document)) {
            return describe(error);
        }
        bool scalar = false;
        if (auto error = document.is_scalar().get(scalar)) {
            return describe(error);
        }
        if (scalar) {
            // Read whole all the same, so that a text which is no JSON at all gives read_json's message.
            std::uint64_t root = 0;
            return root_value(document, root) ? "JSON value is not an object or an array" : error_;
        }
        distinct_names names(std::string_view(doc_.text_.data(), doc_.text_size_));
        if (!root_container(document, [&](od::value& value) { return members(value, names, read); })) {
            return error_;
        }
        if (names.all_different()) {
            return {};
        }
        // A name stands twice, which is rare: what was handed over is taken back, and the text read whole,
        // where the last of each name is kept, and handed over from there.
        start_over();
        start_member();
        document.rewind();
        std::uint64_t root = 0;
        if (!root_value(document, root)) {
            return error_;
        }
        hand_over(root);
        for (json_member m : doc_.root().members()) {
            again(m);
        }
        return {};
    }

  private:
    bool prepare_text() {
        std::string& text = doc_.text_;
        if (text.size() > std::numeric_limits<std::uint32_t>::max() / 2) {
            return fail_plain("JSON text too large");
        }
        doc_.text_size_ = static_cast<std::uint32_t>(text.size());
        text.reserve(text.size() + json_read_padding);
        return true;
    }

    simdjson::simdjson_result<od::document> iterate(od::parser& parser) {
        std::string& text = doc_.text_;
        return parser.iterate(text.data(), doc_.text_size_, text.capacity());
    }

    // Makes a finished value the document's root.
    void hand_over(std::uint64_t root) {
        doc_.nodes_.push_back(root);
        doc_.root_ = static_cast<std::uint32_t>(doc_.nodes_.size() - 1);
    }

    // Empties the document (but not the text) for the next member.
    void start_member() {
        doc_.nodes_.clear();
        doc_.numbers_.clear();
        doc_.unescaped_.clear();
    }

    static bool report(std::string message, std::string* error) {
        const bool ok = message.empty();
        if (error != nullptr) {
            *error = std::move(message);
        }
        return ok;
    }

    // Hands each member to `read` in an emptied document, and its name to `names`.
    template <class reader> bool members(od::value& value, distinct_names& names, reader& read) {
        od::json_type type{};
        if (auto error = value.type().get(type)) {
            return fail(error);
        }
        if (type == od::json_type::object) {
            return fields(value, 1, [&](od::field& field) {
                start_member();
                std::uint64_t key = 0;
                if (!string_node(field.key().raw(), key)) {
                    return false;
                }
                names.note(key_text(key), json_node::low_of(key) < doc_.text_size_);
                return read(field.value(), &key);
            });
        }
        return elements(value, 1, [&](od::value& element) {
            start_member();
            return read(element, nullptr);
        });
    }

    // A member's key, taken only when the member is handed over: reading its value may have moved the
    // unescaped strings.
    std::string_view key_of(const std::uint64_t* key) const {
        return key ? key_text(*key) : std::string_view();
    }

    // Reads a member's value and gives, in found[i], the value of its member names[i] when it is an object
    // that has one (the last, where the name stands twice).
    bool pick(od::value& value, std::span<const std::string_view> names,
              std::vector<std::optional<json_view>>& found) {
        std::fill(found.begin(), found.end(), std::nullopt);
        // A record is nearly always an object, so that is tried first; simdjson looks at a value that is
        // none without moving past it, and it is then read and checked as any other.
        od::object record;
        if (value.get_object().get(record) != simdjson::SUCCESS) {
            std::uint64_t ignored = 0;
            return this->value(value, 2, ignored);
        }
        // Inlined into the loop over the record's members: a call for each member costs more than most of
        // what it does.
        return fields_of(
            record, 2, [&](od::field & field) __attribute__((always_inline)) {
                const char* raw = field.key().raw();
                const std::size_t exact = exact_name(raw);
                std::uint64_t child = 0;
                std::string_view name;
                if (exact < names.size()) {
                    if (!picked_value(field.value(), child)) {
                        return false;
                    }
                    if (expected_[exact].alone) {
                        found[exact] = kept(child);
                        return true;
                    }
                    name = names[exact];
                } else {
                    std::uint64_t key = 0;
                    if (!string_node(raw, key) || !this->value(field.value(), 3, child)) {
                        return false;
                    }
                    name = key_text(key);
                }
                for (std::size_t i = 0; i < names.size(); ++i) {
                    if (same_text(names[i], name)) {
                        found[i] = kept(child);
                    }
                }
                return true;
            });
    }

    // A member's value as value() reads it at the depth of a record's members. Strings and integers, which
    // a record's members nearly always are, are asked for here, inline, before its kind is looked at;
    // simdjson leaves a value that is not what was asked for unread, for value().
    bool picked_value(od::value& value, std::uint64_t& out) {
        od::raw_json_string raw;
        if (value.get_raw_json_string().get(raw) == simdjson::SUCCESS) {
            return string_node(raw.raw(), out);
        }
        std::int64_t i = 0;
        if (value.get_int64().get(i) == simdjson::SUCCESS) {
            integer_node(i, out);
            return true;
        }
        return this->value(value, 3, out);
    }

    // A value picked from a member becomes one of the document's nodes, which a view can show.
    json_view kept(std::uint64_t node) {
        doc_.nodes_.push_back(node);
        return json_view(&doc_, static_cast<std::uint32_t>(doc_.nodes_.size() - 1));
    }

    // Which of the names a key's raw text (just past its opening quote) is, byte for byte and closed right
    // after, as nearly every key of a table's record is: such a key holds no escape and needs no scan. The
    // count of names when none is; the key may then still be one of them, written with escapes. The first
    // sixteen bytes are compared as two words, which is the whole of most names and tells most other keys
    // apart at once.
    std::size_t exact_name(const char* raw) const {
        // The text's padding is room enough to read this far past any key.
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        std::memcpy(&head, raw, sizeof head);
        std::memcpy(&tail, raw + sizeof head, sizeof tail);
        for (const expected_name& e : expected_) {
            if (e.plain && (head & e.head_mask) == e.head && (tail & e.tail_mask) == e.tail &&
                raw[e.text.size()] == '"' &&
                (e.text.size() <= words_compared ||
                 same_text(e.text.substr(words_compared),
                           std::string_view(raw + words_compared, e.text.size() - words_compared)))) {
                return static_cast<std::size_t>(&e - expected_.data());
            }
        }
        return expected_.size();
    }

    // What exact_name compares a key with: whether the name can stand in a key as written (no quote or
    // backslash, which a key writes escaped, and short enough to compare within the padding), its first
    // sixteen bytes as two words and which of their bytes count; and whether it is asked for once only, so
    // that a key found to be it is no other.
    void expect_names(std::span<const std::string_view> names) {
        expected_.clear();
        for (std::string_view name : names) {
            expected_name e;
            e.text = name;
            e.plain = name.size() < json_read_padding / 2 && name.find_first_of("\"\\") == name.npos;
            word_of(name, 0, e.head, e.head_mask);
            word_of(name, sizeof e.head, e.tail, e.tail_mask);
            e.alone = std::count(names.begin(), names.end(), name) == 1;
            expected_.push_back(e);
        }
    }

    // The bytes of a name from `from` on, as far as a word holds them, and which of the word's bytes they
    // are.
    static void word_of(std::string_view name, std::size_t from, std::uint64_t& word, std::uint64_t& mask) {
        const std::size_t bytes = std::min(name.size() - std::min(name.size(), from), sizeof word);
        word = 0;
        if (bytes > 0) {
            std::memcpy(&word, name.data() + from, bytes);
        }
        mask = bytes == sizeof mask ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * bytes)) - 1;
    }

    // A name's comparison inline: member names are short, and a call to memcmp costs more than they do.
    static bool same_text(std::string_view a, std::string_view b) {
        if (a.size() != b.size()) {
            return false;
        }
        std::size_t i = 0;
        for (; i + sizeof(std::uint64_t) <= a.size(); i += sizeof(std::uint64_t)) {
            std::uint64_t x = 0;
            std::uint64_t y = 0;
            std::memcpy(&x, a.data() + i, sizeof x);
            std::memcpy(&y, b.data() + i, sizeof y);
            if (x != y) {
                return false;
            }
        }
        for (; i < a.size(); ++i) {
            if (a[i] != b[i]) {
                return false;
            }
        }
        return true;
    }

    static std::string describe(simdjson::error_code error) {
        return std::string("invalid JSON: ") + simdjson::error_message(error);
    }

    bool fail(simdjson::error_code error) {
        error_ = describe(error);
        return false;
    }

    bool fail(std::string_view message) {
        error_ = std::string("invalid JSON: ").append(message);
        return false;
    }

    bool fail_plain(std::string message) {
        error_ = std::move(message);
        return false;
    }

    bool nothing_after(od::document& document) {
        const char* rest = nullptr;
        return document.current_location().get(rest) != simdjson::SUCCESS || fail("text after the value");
    }

    bool root_value(od::document& document, std::uint64_t& out) {
        bool scalar = false;
        if (auto error = document.is_scalar().get(scalar)) {
            return fail(error);
        }
        if (!scalar) {
            return root_container(document, [&](od::value& value) { return this->value(value, 1, out); });
        }
        return root_scalar(document, out) && (trailing_checked_ || nothing_after(document));
    }

    // An object or an array at the top, read by `read`, with nothing after it.
    template <class reader> bool root_container(od::document& document, reader&& read) {
        od::value value;
        if (auto error = document.get_value().get(value)) {
            return fail(error);
        }
        return read(value) && nothing_after(document);
    }

    // A scalar document is read through the document itself, which also refuses text after the value.
    bool root_scalar(od::document& document, std::uint64_t& out) {
        od::json_type type{};
        if (auto error = document.type().get(type)) {
            return fail(error);
        }
        if (type == od::json_type::boolean || type == od::json_type::null) {
            trailing_checked_ = true;
            return root_word(out);
        }
        if (type != od::json_type::number) {
            return atom(document, type, out);
        }
        od::number number;
        if (auto error = document.get_number().get(number)) {
            // The iterator stays on a number it could not read, so check here that nothing follows.
            std::string_view token;
            if (document.raw_json_token().get(token) ||
                token.data() + token.size() != doc_.text_.data() + doc_.text_size_) {
                return fail(error);
            }
            trailing_checked_ = true;
            return big_number(token, out, error);
        }
        return number_node(document, number, out);
    }

    // simdjson (3.0.1) lets a stray byte after a top-level false or null pass ("falsex", "nullx ") and
    // refuses a top-level null with blanks after it ("null "), so such a document is read from its text:
    // the word, with blanks around it.
    bool root_word(std::uint64_t& out) {
        std::string_view text(doc_.text_.data(), doc_.text_size_);
        constexpr std::string_view blanks = " \t\n\r";
        const std::size_t first = text.find_first_not_of(blanks);
        const std::size_t last = text.find_last_not_of(blanks);
        const std::string_view word =
            first == std::string_view::npos ? std::string_view() : text.substr(first, last + 1 - first);
        if (word == "null") {
            out = json_node::make(json_node::null_tag, 0);
        } else if (word == "true" || word == "false") {
            out = json_node::make(json_node::bool_tag, word == "true" ? 1 : 0);
        } else {
            return fail("text after the value");
        }
        return true;
    }

    bool value(od::value& value, std::size_t depth, std::uint64_t& out) {
        od::json_type type{};
        if (auto error = value.type().get(type)) {
            return fail(error);
        }
        switch (type) {
        case od::json_type::object:
            return object(value, depth, out);
        case od::json_type::array:
            return array(value, depth, out);
        case od::json_type::number: {
            // A table's numbers are nearly all integers, which this reads fastest; others are read whole.
            std::int64_t i = 0;
            if (value.get_int64().get(i) == simdjson::SUCCESS) {
                integer_node(i, out);
                return true;
            }
            od::number number;
            if (auto error = value.get_number().get(number)) {
                return big_number(value.raw_json_token(), out, error);
            }
            return number_node(value, number, out);
        }
        case od::json_type::string: {
            // The most common value: read here, where it inlines.
            od::raw_json_string raw;
            if (auto error = value.get_raw_json_string().get(raw)) {
                return fail(error);
            }
            return string_node(raw.raw(), out);
        }
        default:
            return atom(value, type, out);
        }
    }

    // Strings, booleans and null, read alike from a value and from a scalar document.
    template <class source> bool atom(source& from, od::json_type type, std::uint64_t& out) {
        switch (type) {
        case od::json_type::string: {
            od::raw_json_string raw;
            if (auto error = from.get_raw_json_string().get(raw)) {
                return fail(error);
            }
            return string_node(raw.raw(), out);
        }
        case od::json_type::boolean: {
            bool b = false;
            if (auto error = from.get_bool().get(b)) {
                return fail(error);
            }
            out = json_node::make(json_node::bool_tag, b ? 1 : 0);
            return true;
        }
        case od::json_type::null: {
            bool is_null = false;
            if (auto error = from.is_null().get(is_null)) {
                return fail(error);
            }
            if (!is_null) {
                return fail(simdjson::N_ATOM_ERROR);
            }
            out = json_node::make(json_node::null_tag, 0);
            return true;
        }
        default:
            return fail(simdjson::TAPE_ERROR);
        }
    }

    // Hands each member of an object at this depth to `take`, which gives false to stop.
    template <class taker> bool fields(od::value& value, std::size_t depth, taker&& take) {
        od::object object;
        if (auto error = value.get_object().get(object)) {
            return fail(error);
        }
        return fields_of(object, depth, take);
    }

    // The same for an object already started.
    template <class taker> bool fields_of(od::object& object, std::size_t depth, taker&& take) {
        if (depth > max_depth_) {
            return fail("nested too deeply");
        }
        for (auto field_result : object) {
            if (auto error = field_result.error()) {
                return fail(error);
            }
            if (!take(field_result.value_unsafe())) {
                return false;
            }
        }
        return true;
    }

    // Hands each element of an array at this depth to `take`, which gives false to stop.
    template <class taker> bool elements(od::value& value, std::size_t depth, taker&& take) {
        if (depth > max_depth_) {
            return fail("nested too deeply");
        }
        od::array array;
        if (auto error = value.get_array().get(array)) {
            return fail(error);
        }
        for (auto element_result : array) {
            if (auto error = element_result.error()) {
                return fail(error);
            }
            if (!take(element_result.value_unsafe())) {
                return false;
            }
        }
        return true;
    }

    bool object(od::value& value, std::size_t depth, std::uint64_t& out) {
        const std::size_t start = scratch_.size();
        return fields(value, depth,
                      [&](od::field& field) {
                          std::uint64_t key = 0;
                          if (!string_node(field.key().raw(), key)) {
                              return false;
                          }
                          scratch_.push_back(key);
                          std::uint64_t child = 0;
                          if (!this->value(field.value(), depth + 1, child)) {
                              return false;
                          }
                          scratch_.push_back(child);
                          return true;
                      }) &&
               close(json_node::object_tag, start, distinct_members(start), out);
    }

    std::string_view key_text(std::uint64_t key) const {
        return doc_.text_at(json_node::low_of(key), json_node::length_of(key));
    }

    // A name given more than once in an object keeps the value it was given last, in the place where it
    // first stood, as JavaScript's JSON.parse does. Works on the key and value pairs on the scratch stack
    // from start on and gives how many members are left.
    // Whether the names of the members from start on stand in strictly ascending byte order, as in the
    // tables the score server and Firebase send: then none repeats.
    bool names_ascend(std::size_t start, std::size_t count) const {
        for (std::size_t i = 1; i < count; ++i) {
            if (key_text(scratch_[start + 2 * i - 2]) >= key_text(scratch_[start + 2 * i])) {
                return false;
            }
        }
        return true;
    }

    // How many members the object whose pairs lie on the scratch stack from start on keeps. Records have a
    // handful of members: their names are first only compared, where they differ, which is nearly always.
    std::size_t distinct_members(std::size_t start) {
        const std::size_t count = (scratch_.size() - start) / 2;
        if (count < 2 || (count <= compared_one_by_one && !any_name_twice(start, count))) {
            return count;
        }
        return keep_last_of_each_name(start);
    }

    // Whether a name of the few members from start on stands twice; names are compared only when their
    // lengths match.
    bool any_name_twice(std::size_t start, std::size_t count) const {
        for (std::size_t i = 1; i < count; ++i) {
            const std::uint64_t name = scratch_[start + 2 * i];
            for (std::size_t j = 0; j < i; ++j) {
                const std::uint64_t other = scratch_[start + 2 * j];
                if (json_node::length_of(name) == json_node::length_of(other) &&
                    key_text(name) == key_text(other)) {
                    return true;
                }
            }
        }
        return false;
    }

    [[gnu::noinline]] std::size_t keep_last_of_each_name(std::size_t start) {
        const std::size_t count = (scratch_.size() - start) / 2;
        std::size_t kept = 0;
        auto pair_at = [&](std::size_t i) {
            return scratch_.begin() + static_cast<std::ptrdiff_t>(start + 2 * i);
        };
        if (count <= compared_one_by_one) {
            for (std::size_t i = 0; i < count; ++i) {
                const std::string_view name = key_text(pair_at(i)[0]);
                std::size_t same = 0;
                while (same < kept && key_text(pair_at(same)[0]) != name) {
                    ++same;
                }
                pair_at(same)[1] = pair_at(i)[1];
                if (same == kept) {
                    pair_at(kept)[0] = pair_at(i)[0];
                    ++kept;
                }
            }
        } else if (names_ascend(start, count)) {
            kept = count;
        } else {
            // An open-addressing table of the places kept so far, at most half full, each slot holding the
            // upper half of the name's hash beside its place, so that names are compared only when those
            // match. A large table lies out of the cache: the slot of the name `ahead` places on is
            // fetched while this one is looked up.
            const std::size_t slots = std::bit_ceil(2 * count);
            constexpr std::uint64_t empty = ~std::uint64_t{0};
            constexpr std::size_t ahead = 16;
            places_.assign(slots, empty);
            const name_hash hash;
            auto hash_of = [&](std::size_t i) { return hash(key_text(pair_at(i)[0])); };
            std::array<std::uint64_t, ahead> upcoming{};
            for (std::size_t i = 0; i < ahead && i < count; ++i) {
                upcoming[i] = hash_of(i);
                __builtin_prefetch(&places_[upcoming[i] & (slots - 1)]);
            }
            for (std::size_t i = 0; i < count; ++i) {
                const std::uint64_t hash = upcoming[i % ahead];
                if (i + ahead < count) {
                    upcoming[i % ahead] = hash_of(i + ahead);
                    __builtin_prefetch(&places_[upcoming[i % ahead] & (slots - 1)]);
                }
                const std::uint64_t tag = hash & 0xFFFFFFFF00000000u;
                const std::string_view name = key_text(pair_at(i)[0]);
                std::size_t slot = hash & (slots - 1);
                while (places_[slot] != empty &&
                       ((places_[slot] & 0xFFFFFFFF00000000u) != tag ||
                        key_text(pair_at(places_[slot] & 0xFFFFFFFFu)[0]) != name)) {
                    slot = (slot + 1) & (slots - 1);
                }
                if (places_[slot] == empty) {
                    places_[slot] = tag | kept;
                    pair_at(kept)[0] = pair_at(i)[0];
                    ++kept;
                }
                pair_at(places_[slot] & 0xFFFFFFFFu)[1] = pair_at(i)[1];
            }
        }
        scratch_.resize(start + 2 * kept);
        return kept;
    }

    bool array(od::value& value, std::size_t depth, std::uint64_t& out) {
        const std::size_t start = scratch_.size();
        return elements(value, depth,
                        [&](od::value& element) {
                            std::uint64_t child = 0;
                            if (!this->value(element, depth + 1, child)) {
                                return false;
                            }
                            scratch_.push_back(child);
                            return true;
                        }) &&
               close(json_node::array_tag, start, scratch_.size() - start, out);
    }

    // Moves a finished container's children from the scratch stack to the node list.
    bool close(json_node::tag tag, std::size_t start, std::size_t count, std::uint64_t& out) {
        std::vector<std::uint64_t>& nodes = doc_.nodes_;
        if (count > json_node::max_length || nodes.size() + (scratch_.size() - start) > 0xFFFFFFFFu) {
            return fail("too many values");
        }
        std::uint32_t first = static_cast<std::uint32_t>(nodes.size());
        nodes.insert(nodes.end(), scratch_.begin() + static_cast<std::ptrdiff_t>(start), scratch_.end());
        scratch_.resize(start);
        out = json_node::make_span(tag, first, count);
        return true;
    }

    // A number read from a value or from a scalar document.
    template <class source> bool number_node(source& from, od::number number, std::uint64_t& out) {
        switch (number.get_number_type()) {
        case od::number_type::signed_integer:
            integer_node(number.get_int64(), out);
            return true;
        case od::number_type::unsigned_integer:
            return double_node(static_cast<double>(number.get_uint64()), out);
        case od::number_type::floating_point_number: {
            const double d = number.get_double();
            // simdjson (3.0.1) reads a decimal of 19 digits or more on a slower path whose result is lost,
            // and gives +0 for it: a +0 is read again from its text, which costs the other numbers nothing.
            if (std::bit_cast<std::uint64_t>(d) == 0) {
                return decimal(raw_token(from), out);
            }
            return double_node(d, out);
        }
        }
        return fail(simdjson::NUMBER_ERROR);
    }

    void integer_node(std::int64_t i, std::uint64_t& out) {
        if (i >= json_node::small_int_min && i <= json_node::small_int_max) {
            out = json_node::make(json_node::small_int_tag,
                                  static_cast<std::uint64_t>(i) & json_node::payload_mask);
        } else {
            out = json_node::make(json_node::big_int_tag, doc_.numbers_.size());
            doc_.numbers_.push_back(static_cast<std::uint64_t>(i));
        }
    }

    static std::string_view without_blanks_after(std::string_view text) {
        while (!text.empty() &&
               (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r')) {
            text.remove_suffix(1);
        }
        return text;
    }

    static std::string_view raw_token(od::value& value) { return value.raw_json_token(); }
    static std::string_view raw_token(od::document& document) {
        std::string_view token;
        return document.raw_json_token().get(token) == simdjson::SUCCESS ? token : std::string_view();
    }

    // Reads a number's text (valid JSON, perhaps with blanks after it) as the nearest double, as
    // JavaScript's JSON.parse does, whatever the process's locale.
    bool decimal(std::string_view text, std::uint64_t& out) {
        text = without_blanks_after(text);
        static const locale_t c_numbers = newlocale(LC_NUMERIC_MASK, "C", locale_t{});
        // The text lies in the document, where a byte that cannot continue a number follows it, or the
        // string's closing NUL.
        if (text.empty()) {
            return fail(simdjson::NUMBER_ERROR);
        }
        char* end = nullptr;
        const double d = strtod_l(text.data(), &end, c_numbers);
        if (end != text.data() + text.size()) {
            return fail(simdjson::NUMBER_ERROR);
        }
        if (!std::isfinite(d)) {
            // As 1e309 is refused: no JSON number becomes infinity.
            return fail("number out of range");
        }
        return double_node(d, out);
    }

    // Integers too long for 64 bits are read as doubles, as JavaScript does.
    bool big_number(std::string_view text, std::uint64_t& out, simdjson::error_code error) {
        text = without_blanks_after(text);
        std::size_t digits = (!text.empty() && text.front() == '-') ? 1 : 0;
        if (digits == text.size() || (text[digits] == '0' && text.size() > digits + 1)) {
            return fail(error);
        }
        for (std::size_t i = digits; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9') {
                return fail(error);
            }
        }
        return decimal(text, out);
    }

    bool double_node(double d, std::uint64_t& out) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        out = json_node::make(json_node::double_tag, doc_.numbers_.size());
        doc_.numbers_.push_back(bits);
        return true;
    }

    // raw points just past the opening quote; simdjson has already checked that the string is closed,
    // that it holds no control character and that the text is valid UTF-8.
    bool string_node(const char* raw, std::uint64_t& out) {
        const char* p = raw;
        // Eight bytes at a time while none of them is a quote or a backslash; the padding after the text
        // makes reading past the closing quote safe.
        constexpr std::uint64_t ones = 0x0101010101010101u;
        constexpr std::uint64_t highs = 0x8080808080808080u;
        for (;;) {
            std::uint64_t w = 0;
            std::memcpy(&w, p, sizeof w);
            const std::uint64_t quote = w ^ (ones * '"');
            const std::uint64_t backslash = w ^ (ones * '\\');
            const std::uint64_t special =
                (((quote - ones) & ~quote) | ((backslash - ones) & ~backslash)) & highs;
            if (special != 0) {
                // The lowest flagged byte is exact (a borrow only runs upward).
                p += std::countr_zero(special) / 8;
                break;
            }
            p += sizeof w;
        }
        if (*p == '\\') {
            return unescape(raw, p, out);
        }
        std::size_t length = static_cast<std::size_t>(p - raw);
        if (length > json_node::max_length) {
            return fail("string too long");
        }
        out = json_node::make_span(json_node::string_tag, static_cast<std::uint32_t>(raw - doc_.text_.data()),
                                   length);
        return true;
    }

    static bool read_hex4(const char* p, std::uint32_t& out) {
        out = 0;
        auto [end, error] = std::from_chars(p, p + 4, out, 16);
        return error == std::errc() && end == p + 4;
    }

    static void append_utf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }

    // A string with escapes is written out unescaped after the text.
    bool unescape(const char* raw, const char* p, std::uint64_t& out) {
        std::string& into = doc_.unescaped_;
        std::size_t begin = into.size();
        into.append(raw, p);
        for (;;) {
            unsigned char c = static_cast<unsigned char>(*p);
            if (c == '"') {
                break;
            }
            if (c != '\\') {
                into.push_back(static_cast<char>(c));
                ++p;
                continue;
            }
            char e = p[1];
            p += 2;
            switch (e) {
            case '"':
                into.push_back('"');
                break;
            case '\\':
                into.push_back('\\');
                break;
            case '/':
                into.push_back('/');
                break;
            case 'b':
                into.push_back('\b');
                break;
            case 'f':
                into.push_back('\f');
                break;
            case 'n':
                into.push_back('\n');
                break;
            case 'r':
                into.push_back('\r');
                break;
            case 't':
                into.push_back('\t');
                break;
            case 'u': {
                std::uint32_t cp = 0;
                if (!read_hex4(p, cp)) {
                    return fail("bad \\u escape");
                }
                p += 4;
                if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    return fail("lone surrogate in \\u escape");
                }
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    std::uint32_t low = 0;
                    if (p[0] != '\\' || p[1] != 'u' || !read_hex4(p + 2, low) || low < 0xDC00 ||
                        low > 0xDFFF) {
                        return fail("lone surrogate in \\u escape");
                    }
                    p += 6;
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                append_utf8(into, cp);
                break;
            }
            default:
                return fail("bad escape in a string");
            }
        }
        std::size_t length = into.size() - begin;
        std::uint64_t offset = std::uint64_t{doc_.text_size_} + begin;
        if (length > json_node::max_length || offset > 0xFFFFFFFFu) {
            return fail("string too long");
        }
        out = json_node::make_span(json_node::string_tag, static_cast<std::uint32_t>(offset), length);
        return true;
    }

    // Up to this many members, comparing each name with those before it is cheapest.
    static constexpr std::size_t compared_one_by_one = 16;

    json_document& doc_;
    std::size_t max_depth_ = 0;
    std::vector<std::uint64_t> scratch_;
    std::vector<std::uint64_t> places_;
    // How many of a name's first bytes exact_name compares as words.
    static constexpr std::size_t words_compared = 2 * sizeof(std::uint64_t);
    struct expected_name {
        std::string_view text;
        std::uint64_t head = 0;
        std::uint64_t head_mask = 0;
        std::uint64_t tail = 0;
        std::uint64_t tail_mask = 0;
        bool plain = false;
        bool alone = false;
    };
    // The names read_json_fields asks for, ready for exact_name.
    std::vector<expected_name> expected_;
    std::string error_;
    bool trailing_checked_ = false;
};

json_read_result read_json(std::string text, std::size_t max_depth) {
    return json_builder::read(std::move(text), max_depth);
}

bool read_json_members(std::string text, const json_member_handler& each,
                       const json_restart_handler& start_over, std::string* error, std::size_t max_depth) {
    return json_builder::read_members(std::move(text), each, start_over, error, max_depth);
}

bool read_json_fields(std::string text, std::span<const std::string_view> names,
                      const json_fields_handler& each, const json_restart_handler& start_over,
                      std::string* error, std::size_t max_depth) {
    return json_builder::read_fields(std::move(text), names, each, start_over, error, max_depth);
}

} // namespace kr
