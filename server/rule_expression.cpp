#include "server/rule_expression.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kr {

namespace {

// A regular expression of a rules file is bounded in length, and every match in the work it may do, so
// that no rule and no stored string can make a request run long.
constexpr std::size_t max_pattern_bytes = 1000;
constexpr std::uint32_t match_limit = 100000;
constexpr std::uint32_t match_depth_limit = 1000;
// Parentheses, operators and calls nested deeper than this are refused when the rules are read.
constexpr int max_nesting = 100;

struct value {
    enum class type { error, null, boolean, number, string, snapshot, regex, list, object };
    type kind = type::error;
    bool flag = false;
    double number = 0;
    std::string text;
    // A snapshot: of newData (after the write) or of the stored data, at path.
    bool after = false;
    tree_path path;
    const pcre2_code* regex = nullptr;
    std::vector<value> items;

    static value of_bool(bool b) {
        value v;
        v.kind = type::boolean;
        v.flag = b;
        return v;
    }
    static value of_number(double n) {
        value v;
        v.kind = type::number;
        v.number = n;
        return v;
    }
    static value of_string(std::string s) {
        value v;
        v.kind = type::string;
        v.text = std::move(s);
        return v;
    }
    static value of_type(type t) {
        value v;
        v.kind = t;
        return v;
    }
    static value snapshot(bool after, tree_path path) {
        value v;
        v.kind = type::snapshot;
        v.after = after;
        v.path = std::move(path);
        return v;
    }
};

struct regex_deleter {
    void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};

} // namespace

struct rule_expression::node {
    enum class op {
        literal,
        variable,
        data,
        new_data,
        root,
        now,
        auth,
        member,
        call,
        negation,
        minus,
        binary,
        choice,
        list
    };
    op kind = op::literal;
    value literal;
    // The variable's, member's or method's name, or the binary operator.
    std::string name;
    // member: the object; call: the object and the arguments; binary: both sides; choice: condition and
    // both branches; list: the items.
    std::vector<std::unique_ptr<node>> parts;
    std::unique_ptr<pcre2_code, regex_deleter> regex;
};

namespace {

using node = rule_expression::node;

bool is_name_start(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$';
}

bool is_name_char(char c) {
    return is_name_start(c) || (c >= '0' && c <= '9');
}

bool known_method(std::string_view name) {
    for (std::string_view m : {"val", "child", "parent", "hasChild", "hasChildren", "exists", "getPriority",
                               "isNumber", "isString", "isBoolean", "contains", "beginsWith", "endsWith",
                               "replace", "toLowerCase", "toUpperCase", "matches"}) {
        if (m == name) {
            return true;
        }
    }
    return false;
}

class parser {
  public:
    parser(std::string_view text, const std::vector<std::string>& variables, bool new_data)
        : text_(text), variables_(variables), new_data_(new_data) {}

    std::unique_ptr<node> read(std::string& error, std::size_t& offset) {
        std::unique_ptr<node> root = choice();
        blanks();
        if (root && pos_ < text_.size()) {
            fail("unexpected \"" + std::string(text_.substr(pos_, 1)) + "\"");
            root.reset();
        }
        if (!root) {
            error = error_;
            offset = error_at_;
        }
        return root;
    }

  private:
    std::unique_ptr<node> fail(std::string message) {
        if (error_.empty()) {
            error_ = std::move(message);
            error_at_ = pos_;
        }
        return nullptr;
    }

    void blanks() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r')) {
            ++pos_;
        }
    }

    bool take(std::string_view token) {
        blanks();
        if (text_.substr(pos_, token.size()) != token) {
            return false;
        }
        pos_ += token.size();
        return true;
    }

    static std::unique_ptr<node> make(node::op kind, std::string name = {}) {
        auto n = std::make_unique<node>();
        n->kind = kind;
        n->name = std::move(name);
        return n;
    }

    static std::unique_ptr<node> binary(std::string op, std::unique_ptr<node> a, std::unique_ptr<node> b) {
        auto n = make(node::op::binary, std::move(op));
        n->parts.push_back(std::move(a));
        n->parts.push_back(std::move(b));
        return n;
    }

    std::unique_ptr<node> choice() {
        if (++depth_ > max_nesting) {
            return fail("the expression is nested too deeply");
        }
        std::unique_ptr<node> condition = either();
        if (condition && take("?")) {
            std::unique_ptr<node> yes = choice();
            if (!yes) {
                return nullptr;
            }
            if (!take(":")) {
                return fail("\":\" was expected");
            }
            std::unique_ptr<node> no = choice();
            if (!no) {
                return nullptr;
            }
            auto n = make(node::op::choice);
            n->parts.push_back(std::move(condition));
            n->parts.push_back(std::move(yes));
            n->parts.push_back(std::move(no));
            condition = std::move(n);
        }
        --depth_;
        return condition;
    }

    // One level of left-associative binary operators; ops longest first.
    template <class next_level>
    std::unique_ptr<node> level(std::initializer_list<std::string_view> ops, next_level next) {
        std::unique_ptr<node> left = (this->*next)();
        while (left) {
            std::string_view found;
            for (std::string_view op : ops) {
                blanks();
                if (text_.substr(pos_, op.size()) == op) {
                    found = op;
                    break;
                }
            }
            if (found.empty()) {
                break;
            }
            pos_ += found.size();
            std::unique_ptr<node> right = (this->*next)();
            if (!right) {
                return nullptr;
            }
            left = binary(std::string(found), std::move(left), std::move(right));
        }
        return left;
    }

    std::unique_ptr<node> either() { return level({"||"}, &parser::both); }
    std::unique_ptr<node> both() { return level({"&&"}, &parser::equality); }
    std::unique_ptr<node> equality() { return level({"===", "!==", "==", "!="}, &parser::comparison); }
    std::unique_ptr<node> comparison() { return level({"<=", ">=", "<", ">"}, &parser::sum); }
    std::unique_ptr<node> sum() { return level({"+", "-"}, &parser::product); }
    std::unique_ptr<node> product() { return level({"*", "/", "%"}, &parser::unary); }

    std::unique_ptr<node> unary() {
        blanks();
        if (pos_ < text_.size() && (text_[pos_] == '!' || text_[pos_] == '-')) {
            if (++depth_ > max_nesting) {
                return fail("the expression is nested too deeply");
            }
            node::op kind = text_[pos_] == '!' ? node::op::negation : node::op::minus;
            ++pos_;
            std::unique_ptr<node> operand = unary();
            if (!operand) {
                return nullptr;
            }
            --depth_;
            auto n = make(kind);
            n->parts.push_back(std::move(operand));
            return n;
        }
        return postfix();
    }

    std::string name() {
        std::size_t start = pos_;
        while (pos_ < text_.size() && is_name_char(text_[pos_])) {
            ++pos_;
        }
        return std::string(text_.substr(start, pos_ - start));
    }

    std::unique_ptr<node> postfix() {
        std::unique_ptr<node> object = primary();
        while (object && take(".")) {
            blanks();
            std::size_t at = pos_;
            if (pos_ >= text_.size() || !is_name_start(text_[pos_])) {
                return fail("a name was expected after \".\"");
            }
            std::string member = name();
            if (!take("(")) {
                auto n = make(node::op::member, std::move(member));
                n->parts.push_back(std::move(object));
                object = std::move(n);
                continue;
            }
            if (!known_method(member)) {
                pos_ = at;
                return fail("unknown method \"" + member + "\"");
            }
            auto n = make(node::op::call, std::move(member));
            n->parts.push_back(std::move(object));
            if (!take(")")) {
                do {
                    std::unique_ptr<node> argument = choice();
                    if (!argument) {
                        return nullptr;
                    }
                    n->parts.push_back(std::move(argument));
                } while (take(","));
                if (!take(")")) {
                    return fail("\")\" was expected");
                }
            }
            object = std::move(n);
        }
        return object;
    }

    std::unique_ptr<node> primary() {
        blanks();
        if (pos_ >= text_.size()) {
            return fail("the expression ends where a value was expected");
        }
        char c = text_[pos_];
        if (c == '(') {
            ++pos_;
            std::unique_ptr<node> inner = choice();
            if (inner && !take(")")) {
                return fail("\")\" was expected");
            }
            return inner;
        }
        if (c == '[') {
            ++pos_;
            auto n = make(node::op::list);
            if (!take("]")) {
                do {
                    std::unique_ptr<node> item = choice();
                    if (!item) {
                        return nullptr;
                    }
                    n->parts.push_back(std::move(item));
                } while (take(","));
                if (!take("]")) {
                    return fail("\"]\" was expected");
                }
            }
            return n;
        }
        if (c == '\'' || c == '"') {
            return string_literal(c);
        }
        if (c == '/') {
            return regex_literal();
        }
        if (c >= '0' && c <= '9') {
            return number_literal();
        }
        if (!is_name_start(c)) {
            return fail("unexpected \"" + std::string(1, c) + "\"");
        }
        std::size_t at = pos_;
        std::string word = name();
        auto literal = [](value v) {
            auto n = make(node::op::literal);
            n->literal = std::move(v);
            return n;
        };
        if (word == "true" || word == "false") {
            return literal(value::of_bool(word == "true"));
        }
        if (word == "null") {
            return literal(value::of_type(value::type::null));
        }
        if (word == "auth") {
            return make(node::op::auth);
        }
        if (word == "now") {
            return make(node::op::now);
        }
        if (word == "data") {
            return make(node::op::data);
        }
        if (word == "root") {
            return make(node::op::root);
        }
        if (word == "newData") {
            if (!new_data_) {
                pos_ = at;
                return fail("newData is not defined in a .read rule");
            }
            return make(node::op::new_data);
        }
        if (word.front() == '$') {
            for (const std::string& v : variables_) {
                if (v == word) {
                    return make(node::op::variable, word);
                }
            }
        }
        pos_ = at;
        return fail("unknown name \"" + word + "\"");
    }

    std::unique_ptr<node> string_literal(char quote) {
        ++pos_;
        std::string out;
        while (pos_ < text_.size() && text_[pos_] != quote) {
            char c = text_[pos_++];
            if (c == '\\' && pos_ < text_.size()) {
                char e = text_[pos_++];
                out.push_back(e == 'n' ? '\n' : e == 't' ? '\t' : e);
            } else {
                out.push_back(c);
            }
        }
        if (pos_ >= text_.size()) {
            return fail("a string that is never closed");
        }
        ++pos_;
        auto n = make(node::op::literal);
        n->literal = value::of_string(std::move(out));
        return n;
    }

    std::unique_ptr<node> number_literal() {
        std::size_t start = pos_;
        while (pos_ < text_.size() && ((text_[pos_] >= '0' && text_[pos_] <= '9') || text_[pos_] == '.')) {
            ++pos_;
        }
        double number = 0;
        auto [end, ec] = std::from_chars(text_.data() + start, text_.data() + pos_, number);
        if (ec != std::errc() || end != text_.data() + pos_) {
            pos_ = start;
            return fail("a malformed number");
        }
        auto n = make(node::op::literal);
        n->literal = value::of_number(number);
        return n;
    }

    std::unique_ptr<node> regex_literal() {
        std::size_t start = pos_++;
        std::string pattern;
        while (pos_ < text_.size() && text_[pos_] != '/') {
            if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) {
                pattern.push_back(text_[pos_++]);
            }
            pattern.push_back(text_[pos_++]);
        }
        if (pos_ >= text_.size()) {
            pos_ = start;
            return fail("a regular expression that is never closed with \"/\"");
        }
        ++pos_;
        std::uint32_t options = PCRE2_UTF;
        while (pos_ < text_.size() && is_name_char(text_[pos_])) {
            if (text_[pos_] != 'i') {
                return fail("unknown regular expression flag \"" + std::string(1, text_[pos_]) +
                            "\" (only i is known)");
            }
            options |= PCRE2_CASELESS;
            ++pos_;
        }
        if (pattern.size() > max_pattern_bytes) {
            pos_ = start;
            return fail("a regular expression longer than " + std::to_string(max_pattern_bytes) + " bytes");
        }
        int code = 0;
        PCRE2_SIZE where = 0;
        auto n = make(node::op::literal);
        n->regex.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options,
                                     &code, &where, nullptr));
        if (!n->regex) {
            PCRE2_UCHAR message[256];
            pcre2_get_error_message(code, message, sizeof message);
            pos_ = start + 1 + where;
            return fail("a broken regular expression: " + std::string(reinterpret_cast<char*>(message)));
        }
        n->literal = value::of_type(value::type::regex);
        n->literal.regex = n->regex.get();
        return n;
    }

    std::string_view text_;
    const std::vector<std::string>& variables_;
    bool new_data_;
    std::size_t pos_ = 0;
    int depth_ = 0;
    std::string error_;
    std::size_t error_at_ = 0;
};

// A string's length as JavaScript counts it, in UTF-16 units.
double utf16_length(std::string_view text) {
    double units = 0;
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if ((c & 0xC0) != 0x80) {
            units += c >= 0xF0 ? 2 : 1;
        }
    }
    return units;
}

std::string number_text(double n) {
    char digits[32];
    auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    return std::string(digits, end);
}

class evaluator {
  public:
    explicit evaluator(const rule_context& context) : c_(context) {}

    value eval(const node& n) {
        switch (n.kind) {
        case node::op::literal:
            return n.literal;
        case node::op::auth:
            return value::of_type(value::type::null);
        case node::op::now:
            return value::of_number(static_cast<double>(c_.now_ms));
        case node::op::data:
            return value::snapshot(false, *c_.location);
        case node::op::new_data:
            return value::snapshot(true, *c_.location);
        case node::op::root:
            return value::snapshot(false, {});
        case node::op::variable:
            for (auto it = c_.variables->rbegin(); it != c_.variables->rend(); ++it) {
                if (it->first == n.name) {
                    return value::of_string(it->second);
                }
            }
            return {};
        case node::op::member: {
            value object = eval(*n.parts[0]);
            if (object.kind == value::type::string && n.name == "length") {
                return value::of_number(utf16_length(object.text));
            }
            return {};
        }
        case node::op::call:
            return call(n);
        case node::op::negation: {
            value v = eval(*n.parts[0]);
            return v.kind == value::type::boolean ? value::of_bool(!v.flag) : value{};
        }
        case node::op::minus: {
            value v = eval(*n.parts[0]);
            return v.kind == value::type::number ? value::of_number(-v.number) : value{};
        }
        case node::op::choice: {
            value condition = eval(*n.parts[0]);
            if (condition.kind != value::type::boolean) {
                return {};
            }
            return eval(*n.parts[condition.flag ? 1 : 2]);
        }
        case node::op::list: {
            value v = value::of_type(value::type::list);
            for (const auto& item : n.parts) {
                v.items.push_back(eval(*item));
            }
            return v;
        }
        case node::op::binary:
            return binary(n);
        }
        return {};
    }

  private:
    std::optional<json_view> look(const value& snapshot) {
        return snapshot.after ? c_.snapshots->after_write(snapshot.path)
                              : c_.snapshots->stored(snapshot.path);
    }

    static value of_json(json_view v) {
        switch (v.kind()) {
        case json_kind::boolean:
            return value::of_bool(v.as_bool());
        case json_kind::integer:
        case json_kind::floating:
            return value::of_number(v.as_double());
        case json_kind::string:
            return value::of_string(std::string(v.as_string()));
        case json_kind::object:
        case json_kind::array:
            return value::of_type(v.size() == 0 ? value::type::null : value::type::object);
        case json_kind::null:
            break;
        }
        return value::of_type(value::type::null);
    }

    static bool child_path(const value& snapshot, const value& name, tree_path& out) {
        if (name.kind != value::type::string) {
            return false;
        }
        out = snapshot.path;
        return append_key_path(name.text, out) && out.size() > snapshot.path.size();
    }

    value call(const node& n) {
        value object = eval(*n.parts[0]);
        std::vector<value> args;
        for (std::size_t i = 1; i < n.parts.size(); ++i) {
            args.push_back(eval(*n.parts[i]));
        }
        if (object.kind == value::type::snapshot) {
            return snapshot_call(n.name, object, args);
        }
        if (object.kind == value::type::string) {
            return string_call(n.name, object.text, args);
        }
        return {};
    }

    value snapshot_call(const std::string& name, const value& snapshot, const std::vector<value>& args) {
        if (name == "child" && args.size() == 1) {
            tree_path path;
            return child_path(snapshot, args[0], path) ? value::snapshot(snapshot.after, std::move(path))
                                                       : value{};
        }
        if (name == "parent" && args.empty()) {
            if (snapshot.path.empty()) {
                return {};
            }
            tree_path path = snapshot.path;
            path.pop_back();
            return value::snapshot(snapshot.after, std::move(path));
        }
        if (name == "hasChild" && args.size() == 1) {
            tree_path path;
            if (!child_path(snapshot, args[0], path)) {
                return {};
            }
            std::optional<json_view> v = look(value::snapshot(snapshot.after, std::move(path)));
            return v ? value::of_bool(snapshot_exists(*v)) : value{};
        }
        if (name == "getPriority" && args.empty()) {
            return value::of_type(value::type::null);
        }
        std::optional<json_view> v = look(snapshot);
        if (!v || !args.empty()) {
            return name == "hasChildren" && v && args.size() == 1 ? has_children(*v, args[0]) : value{};
        }
        if (name == "val") {
            return of_json(*v);
        }
        if (name == "exists") {
            return value::of_bool(snapshot_exists(*v));
        }
        if (name == "hasChildren") {
            return value::of_bool((v->is_object() || v->is_array()) && v->size() > 0);
        }
        if (name == "isNumber") {
            return value::of_bool(v->is_number());
        }
        if (name == "isString") {
            return value::of_bool(v->is_string());
        }
        if (name == "isBoolean") {
            return value::of_bool(v->is_bool());
        }
        return {};
    }

    static value has_children(json_view v, const value& names) {
        if (names.kind != value::type::list) {
            return {};
        }
        bool all = true;
        for (const value& name : names.items) {
            if (name.kind != value::type::string) {
                return {};
            }
            all = all && snapshot_exists(snapshot_child(v, name.text));
        }
        return value::of_bool(all);
    }

    static value string_call(const std::string& name, const std::string& text,
                             const std::vector<value>& args) {
        for (const value& a : args) {
            if (a.kind != value::type::string && !(name == "matches" && a.kind == value::type::regex)) {
                return {};
            }
        }
        if (name == "toLowerCase" || name == "toUpperCase") {
            if (!args.empty()) {
                return {};
            }
            std::string out = text;
            for (char& ch : out) {
                if (ch >= 'A' && ch <= 'Z' && name == "toLowerCase") {
                    ch = static_cast<char>(ch - 'A' + 'a');
                } else if (ch >= 'a' && ch <= 'z' && name == "toUpperCase") {
                    ch = static_cast<char>(ch - 'a' + 'A');
                }
            }
            return value::of_string(std::move(out));
        }
        if (name == "replace" && args.size() == 2) {
            if (args[0].text.empty()) {
                return value::of_string(text);
            }
            std::string out;
            std::size_t from = 0;
            for (std::size_t at; (at = text.find(args[0].text, from)) != std::string::npos;
                 from = at + args[0].text.size()) {
                out.append(text, from, at - from).append(args[1].text);
            }
            out.append(text, from);
            return value::of_string(std::move(out));
        }
        if (args.size() != 1) {
            return {};
        }
        const std::string& arg = args[0].text;
        if (name == "contains") {
            return value::of_bool(text.find(arg) != std::string::npos);
        }
        if (name == "beginsWith") {
            return value::of_bool(text.rfind(arg, 0) == 0);
        }
        if (name == "endsWith") {
            return value::of_bool(text.size() >= arg.size() &&
                                  text.compare(text.size() - arg.size(), arg.size(), arg) == 0);
        }
        if (name == "matches" && args[0].kind == value::type::regex) {
            return matches(text, args[0].regex);
        }
        return {};
    }

    static value matches(const std::string& text, const pcre2_code* regex) {
        pcre2_match_context* limits = pcre2_match_context_create(nullptr);
        pcre2_match_data* found = pcre2_match_data_create_from_pattern(regex, nullptr);
        value result;
        if (limits && found) {
            pcre2_set_match_limit(limits, match_limit);
            pcre2_set_depth_limit(limits, match_depth_limit);
            int rc = pcre2_match(regex, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0, found,
                                 limits);
            if (rc >= 0 || rc == PCRE2_ERROR_NOMATCH) {
                result = value::of_bool(rc >= 0);
            }
        }
        pcre2_match_data_free(found);
        pcre2_match_context_free(limits);
        return result;
    }

    static bool comparable(const value& v) {
        return v.kind == value::type::null || v.kind == value::type::boolean ||
               v.kind == value::type::number || v.kind == value::type::string;
    }

    value binary(const node& n) {
        const std::string& op = n.name;
        value a = eval(*n.parts[0]);
        if (op == "&&" || op == "||") {
            if (a.kind != value::type::boolean) {
                return {};
            }
            if (a.flag == (op == "||")) {
                return a;
            }
            value b = eval(*n.parts[1]);
            return b.kind == value::type::boolean ? b : value{};
        }
        value b = eval(*n.parts[1]);
        if (op == "==" || op == "===" || op == "!=" || op == "!==") {
            if (!comparable(a) || !comparable(b)) {
                return {};
            }
            bool same = a.kind == b.kind && a.flag == b.flag && a.number == b.number && a.text == b.text;
            return value::of_bool(same == (op == "==" || op == "==="));
        }
        if (op == "+" && (a.kind == value::type::string || b.kind == value::type::string)) {
            auto text = [](const value& v) -> std::optional<std::string> {
                if (v.kind == value::type::string) {
                    return v.text;
                }
                if (v.kind == value::type::number) {
                    return number_text(v.number);
                }
                return std::nullopt;
            };
            std::optional<std::string> left = text(a);
            std::optional<std::string> right = text(b);
            return left && right ? value::of_string(*left + *right) : value{};
        }
        if (op == "<" || op == "<=" || op == ">" || op == ">=") {
            int order = 0;
            if (a.kind == value::type::number && b.kind == value::type::number) {
                order = a.number < b.number ? -1 : a.number > b.number ? 1 : 0;
            } else if (a.kind == value::type::string && b.kind == value::type::string) {
                order = a.text.compare(b.text);
            } else {
                return {};
            }
            return value::of_bool(op == "<"    ? order < 0
                                  : op == "<=" ? order <= 0
                                  : op == ">"  ? order > 0
                                               : order >= 0);
        }
        if (a.kind != value::type::number || b.kind != value::type::number) {
            return {};
        }
        switch (op[0]) {
        case '+':
            return value::of_number(a.number + b.number);
        case '-':
            return value::of_number(a.number - b.number);
        case '*':
            return value::of_number(a.number * b.number);
        case '/':
            return value::of_number(a.number / b.number);
        default:
            return value::of_number(std::fmod(a.number, b.number));
        }
    }

    const rule_context& c_;
};

} // namespace

bool snapshot_exists(json_view value) {
    return !value.is_null() && !((value.is_object() || value.is_array()) && value.size() == 0);
}

json_view snapshot_child(json_view value, std::string_view key) {
    if (value.is_object()) {
        std::optional<json_view> found = value.find(key);
        return found ? *found : json_view();
    }
    if (value.is_array()) {
        std::size_t index = 0;
        auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), index);
        if (ec == std::errc() && end == key.data() + key.size() && index < value.size()) {
            return value.at(index);
        }
    }
    return json_view();
}

rule_expression::rule_expression(std::unique_ptr<node> root) : root_(std::move(root)) {}

rule_expression::~rule_expression() = default;

std::unique_ptr<rule_expression> rule_expression::read(std::string_view text,
                                                       const std::vector<std::string>& variables,
                                                       bool new_data, std::string& error,
                                                       std::size_t& offset) {
    std::unique_ptr<node> root = parser(text, variables, new_data).read(error, offset);
    if (!root) {
        return nullptr;
    }
    return std::unique_ptr<rule_expression>(new rule_expression(std::move(root)));
}

bool rule_expression::allows(const rule_context& context) const {
    value result = evaluator(context).eval(*root_);
    return result.kind == value::type::boolean && result.flag;
}

} // namespace kr
