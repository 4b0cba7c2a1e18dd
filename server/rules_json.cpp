#include "server/rules_json.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

namespace kr {

namespace {

constexpr int max_depth = 64;

class rules_reader {
  public:
    explicit rules_reader(std::string_view text) : text_(text) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                line_starts_.push_back(i + 1);
            }
        }
    }

    std::string read(rules_json& out) {
        if (skip_blanks() && value(out, 0) && skip_blanks() && pos_ < text_.size()) {
            fail("unexpected text after the rules");
        }
        return error_;
    }

  private:
    bool fail(std::string_view message) {
        if (error_.empty()) {
            error_ = at_place(here(), message);
        }
        return false;
    }

    text_place here() const { return place_of(pos_); }

    text_place place_of(std::size_t offset) const {
        auto after = std::upper_bound(line_starts_.begin(), line_starts_.end(), offset);
        std::size_t line = static_cast<std::size_t>(after - line_starts_.begin());
        return {static_cast<int>(line), static_cast<int>(offset - line_starts_[line - 1]) + 1};
    }

    // Blanks and comments; false for a comment that never ends.
    bool skip_blanks() {
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
                ++pos_;
            } else if (text_.substr(pos_, 2) == "//") {
                std::size_t end = text_.find('\n', pos_);
                pos_ = end == std::string_view::npos ? text_.size() : end;
            } else if (text_.substr(pos_, 2) == "/*") {
                std::size_t end = text_.find("*/", pos_ + 2);
                if (end == std::string_view::npos) {
                    return fail("a comment \"/*\" that is never closed with \"*/\"");
                }
                pos_ = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    bool value(rules_json& out, int depth) {
        if (depth > max_depth) {
            return fail("the rules are nested too deeply");
        }
        out.place = here();
        if (pos_ >= text_.size()) {
            return fail("a value was expected, the text ended");
        }
        char c = text_[pos_];
        if (c == '{') {
            return object(out, depth);
        }
        if (c == '[') {
            return array(out, depth);
        }
        if (c == '"') {
            out.type = rules_json::kind::string;
            return string(out.text);
        }
        if (c == '-' || (c >= '0' && c <= '9')) {
            return number(out);
        }
        for (auto [word, type, flag] : {std::tuple{"true", rules_json::kind::boolean, true},
                                        std::tuple{"false", rules_json::kind::boolean, false},
                                        std::tuple{"null", rules_json::kind::null, false}}) {
            std::string_view w(word);
            if (text_.substr(pos_, w.size()) == w) {
                pos_ += w.size();
                out.type = type;
                out.boolean = flag;
                return true;
            }
        }
        return fail("a JSON value was expected");
    }

    bool object(rules_json& out, int depth) {
        out.type = rules_json::kind::object;
        ++pos_;
        if (!skip_blanks()) {
            return false;
        }
        if (pos_ < text_.size() && text_[pos_] == '}') {
            ++pos_;
            return true;
        }
        while (true) {
            rules_json::member m;
            m.place = here();
            if (pos_ >= text_.size() || text_[pos_] != '"') {
                return fail("a key in double quotes was expected");
            }
            if (!string(m.key) || !skip_blanks()) {
                return false;
            }
            if (pos_ >= text_.size() || text_[pos_] != ':') {
                return fail("\":\" was expected after the key");
            }
            ++pos_;
            if (!skip_blanks() || !value(m.value, depth + 1) || !skip_blanks()) {
                return false;
            }
            for (const rules_json::member& known : out.members) {
                if (known.key == m.key) {
                    error_ = at_place(m.place, "the key \"" + m.key + "\" stands twice here");
                    return false;
                }
            }
            out.members.push_back(std::move(m));
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                if (!skip_blanks()) {
                    return false;
                }
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == '}') {
                ++pos_;
                return true;
            }
            return fail("\",\" or \"}\" was expected");
        }
    }

    bool array(rules_json& out, int depth) {
        out.type = rules_json::kind::array;
        ++pos_;
        if (!skip_blanks()) {
            return false;
        }
        if (pos_ < text_.size() && text_[pos_] == ']') {
            ++pos_;
            return true;
        }
        while (true) {
            out.items.emplace_back();
            if (!value(out.items.back(), depth + 1) || !skip_blanks()) {
                return false;
            }
            if (pos_ < text_.size() && text_[pos_] == ',') {
                ++pos_;
                if (!skip_blanks()) {
                    return false;
                }
                continue;
            }
            if (pos_ < text_.size() && text_[pos_] == ']') {
                ++pos_;
                return true;
            }
            return fail("\",\" or \"]\" was expected");
        }
    }

    bool number(rules_json& out) {
        out.type = rules_json::kind::number;
        std::size_t start = pos_;
        if (text_[pos_] == '-') {
            ++pos_;
        }
        auto digits = [&] {
            std::size_t from = pos_;
            while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
                ++pos_;
            }
            return pos_ > from;
        };
        bool ok = digits();
        if (ok && pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            ok = digits();
        }
        if (ok && pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            ++pos_;
            if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
                ++pos_;
            }
            ok = digits();
        }
        if (!ok) {
            return fail("a malformed number");
        }
        out.text.assign(text_.substr(start, pos_ - start));
        return true;
    }

    static void append_utf8(std::string& out, std::uint32_t code) {
        if (code < 0x80) {
            out.push_back(static_cast<char>(code));
        } else if (code < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (code >> 6)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else if (code < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (code >> 12)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (code >> 18)));
            out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }

    bool hex4(std::uint32_t& code) {
        if (pos_ + 4 > text_.size()) {
            return fail("a \\u escape needs four hexadecimal digits");
        }
        code = 0;
        for (int i = 0; i < 4; ++i) {
            char c = text_[pos_++];
            int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
            if (digit < 0) {
                --pos_;
                return fail("a \\u escape needs four hexadecimal digits");
            }
            code = code * 16 + static_cast<std::uint32_t>(digit);
        }
        return true;
    }

    bool string(std::string& out) {
        ++pos_;
        while (pos_ < text_.size()) {
            char c = text_[pos_];
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (static_cast<unsigned char>(c) < 0x20) {
                return fail("a control character or line break inside a string");
            }
            if (c != '\\') {
                out.push_back(c);
                ++pos_;
                continue;
            }
            if (++pos_ >= text_.size()) {
                break;
            }
            char e = text_[pos_++];
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out.push_back(e);
                break;
            case 'b':
                out.push_back('\b');
                break;
            case 'f':
                out.push_back('\f');
                break;
            case 'n':
                out.push_back('\n');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'u': {
                std::uint32_t code = 0;
                if (!hex4(code)) {
                    return false;
                }
                if (code >= 0xD800 && code < 0xDC00 && text_.substr(pos_, 2) == "\\u") {
                    pos_ += 2;
                    std::uint32_t low = 0;
                    if (!hex4(low)) {
                        return false;
                    }
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                append_utf8(out, code);
                break;
            }
            default:
                --pos_;
                return fail("an unknown escape in a string");
            }
        }
        return fail("a string that is never closed");
    }

    std::string_view text_;
    // Where each line begins.
    std::vector<std::size_t> line_starts_{0};
    std::size_t pos_ = 0;
    std::string error_;
};

} // namespace

std::string at_place(text_place place, std::string_view message) {
    return "line " + std::to_string(place.line) + ", column " + std::to_string(place.column) + ": " +
           std::string(message);
}

std::string read_rules_json(std::string_view text, rules_json& out) {
    out = rules_json();
    return rules_reader(text).read(out);
}

} // namespace kr
