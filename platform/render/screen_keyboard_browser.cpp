#include "platform/render/screen_keyboard.h"

#include <emscripten/emscripten.h>

#include <cstring>
#include <string_view>

// The page's text box (web/kenal-rupiah-ponsel.js) lies over the field, in the canvas's pixels, while the
// field has the keyboard; what the child types there comes back through kr_page_text and kr_page_key.
namespace kr {

namespace {

// clang-format off
EM_JS(void, page_keyboard_open, (int x, int y, int width, int height), {
    if (Module.screenKeyboard) Module.screenKeyboard.open(x, y, width, height);
});

EM_JS(void, page_keyboard_close, (), {
    if (Module.screenKeyboard) Module.screenKeyboard.close();
});
// clang-format on

// The length of the longest start of `text` that fits in `room` bytes and ends between two characters.
std::size_t whole_characters(std::string_view text, std::size_t room) {
    if (text.size() <= room) {
        return text.size();
    }
    std::size_t n = room;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) {
        --n;
    }
    return n;
}

} // namespace

void open_screen_keyboard(const SDL_Rect* field) {
    SDL_StartTextInput();
    const SDL_Rect area = field != nullptr ? *field : SDL_Rect{0, 0, 0, 0};
    page_keyboard_open(area.x, area.y, area.w, area.h);
}

void close_screen_keyboard() {
    SDL_StopTextInput();
    page_keyboard_close();
}

} // namespace kr

extern "C" {

// Text from the page's text box, as SDL text events (each holds less than 32 bytes).
EMSCRIPTEN_KEEPALIVE void kr_page_text(const char* text) {
    std::string_view rest(text);
    while (!rest.empty()) {
        SDL_Event e{};
        e.text.type = SDL_TEXTINPUT;
        const std::size_t n = kr::whole_characters(rest, sizeof e.text.text - 1);
        if (n == 0) {
            return;
        }
        std::memcpy(e.text.text, rest.data(), n);
        SDL_PushEvent(&e);
        rest.remove_prefix(n);
    }
}

// A key of the on-screen keyboard that types no text: 8 deletes, 13 ends the input.
EMSCRIPTEN_KEEPALIVE void kr_page_key(int code) {
    SDL_Event e{};
    e.key.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = code == 8 ? SDLK_BACKSPACE : SDLK_RETURN;
    e.key.keysym.scancode = code == 8 ? SDL_SCANCODE_BACKSPACE : SDL_SCANCODE_RETURN;
    SDL_PushEvent(&e);
}
}
