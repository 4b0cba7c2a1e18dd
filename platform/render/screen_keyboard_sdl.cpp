#include "platform/render/screen_keyboard.h"

namespace kr {

void open_screen_keyboard(const SDL_Rect* field) {
    if (field != nullptr) {
        SDL_Rect area = *field;
        SDL_SetTextInputRect(&area);
    }
    SDL_StartTextInput();
}

void close_screen_keyboard() {
    SDL_StopTextInput();
}

} // namespace kr
