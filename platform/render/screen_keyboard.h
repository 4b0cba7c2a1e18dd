#pragma once

#include <SDL.h>

namespace kr {

// Typing into the game's input field. On the desktop SDL's text input (and the system's own on-screen
// keyboard, where it has one); in the browser also an invisible text box over the field, which opens a
// phone's or a tablet's on-screen keyboard and hands what it types to SDL as text and keys.
// `field` is where the field is in the window's pixels; null when it is not known.
void open_screen_keyboard(const SDL_Rect* field);
void close_screen_keyboard();

} // namespace kr
