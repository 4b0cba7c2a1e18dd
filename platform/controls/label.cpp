#include "platform/controls/label.h"

#include "platform/scene/scene_runtime.h"

namespace kr {

namespace {

// Cuts a UTF-8 text after `limit` code points.
std::string limit_code_points(const std::string& text, std::int32_t limit) {
    if (limit <= 0) {
        return text;
    }
    std::int32_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (count == limit) {
                return text.substr(0, i);
            }
            ++count;
        }
    }
    return text;
}

void drop_last_code_point(std::string& text) {
    while (!text.empty()) {
        const bool continuation = (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80;
        text.pop_back();
        if (!continuation) {
            return;
        }
    }
}

} // namespace

bool input_field::focused() const {
    return runtime().focus() == this;
}

void input_field::on_pointer_down() {
    if (interactable) {
        runtime().set_focus(this);
    }
}

void input_field::on_disable() {
    if (focused()) {
        runtime().set_focus(nullptr);
    }
}

void input_field::set_text(const std::string& value) {
    const std::string next = limit_code_points(value, character_limit);
    if (next == text) {
        return;
    }
    text = next;
    invoke(on_change, text);
}

void input_field::update() {
    if (!focused()) {
        return;
    }
    auto& rt = runtime();
    std::string next = text;
    if (rt.key_down(key::backspace)) {
        drop_last_code_point(next);
    }
    for (char c : rt.typed_text()) {
        // Line breaks end the edit rather than entering the text.
        if (c != '\n' && c != '\r') {
            next.push_back(c);
        }
    }
    set_text(next);
    if (rt.key_down(key::enter)) {
        rt.set_focus(nullptr);
        invoke(on_end_edit, text);
    }
}

} // namespace kr
