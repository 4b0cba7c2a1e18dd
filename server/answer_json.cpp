#include "server/answer_json.h"

#include "platform/json/json_writer.h"
#include "server/tree_keys.h"

#include <vector>

namespace kr {

namespace {

class answer_writer {
  public:
    explicit answer_writer(bool pretty) : pretty_(pretty) {}

    void write(json_view value) {
        if (value.is_object()) {
            std::vector<json_view> slots;
            if (as_array(value, slots)) {
                write_array(slots);
            } else {
                write_object(value);
            }
        } else if (value.is_array()) {
            std::vector<json_view> slots;
            for (std::size_t i = 0; i < value.size(); ++i) {
                slots.push_back(value.at(i));
            }
            write_array(slots);
        } else {
            out_ += to_json(value);
        }
    }

    std::string take() { return std::move(out_); }

  private:
    static bool as_array(json_view object, std::vector<json_view>& slots) {
        std::size_t count = object.size();
        if (count == 0) {
            return false;
        }
        std::int64_t largest = -1;
        for (json_member m : object.members()) {
            std::optional<std::int32_t> number = integer_key(m.key);
            if (!number || *number < 0) {
                return false;
            }
            largest = std::max<std::int64_t>(largest, *number);
        }
        if (2 * static_cast<std::int64_t>(count) <= largest + 1) {
            return false;
        }
        slots.assign(static_cast<std::size_t>(largest + 1), json_view());
        for (json_member m : object.members()) {
            slots[static_cast<std::size_t>(*integer_key(m.key))] = m.value;
        }
        return true;
    }

    void line() {
        if (pretty_) {
            out_.push_back('\n');
            out_.append(2 * depth_, ' ');
        }
    }

    void write_array(const std::vector<json_view>& slots) {
        out_.push_back('[');
        ++depth_;
        for (std::size_t i = 0; i < slots.size(); ++i) {
            out_.append(i == 0 ? "" : ",");
            line();
            write(slots[i]);
        }
        --depth_;
        if (!slots.empty()) {
            line();
        }
        out_.push_back(']');
    }

    void write_object(json_view object) {
        out_.push_back('{');
        ++depth_;
        bool first = true;
        for (json_member m : object.members()) {
            out_.append(first ? "" : ",");
            first = false;
            line();
            append_json_string(out_, m.key);
            out_.append(pretty_ ? ": " : ":");
            write(m.value);
        }
        --depth_;
        if (!first) {
            line();
        }
        out_.push_back('}');
    }

    bool pretty_;
    std::size_t depth_ = 0;
    std::string out_;
};

} // namespace

std::string firebase_json(json_view value, bool pretty) {
    answer_writer writer(pretty);
    writer.write(value);
    return writer.take();
}

} // namespace kr
