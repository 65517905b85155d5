// Host keys to PC key codes: what one SDL key press means to the keyboard services.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "platform/input_feed.h"

namespace clayvane::sdl {

enum class KeyAction {
  Ignore,            // no key code (modifiers, unknown keys, Pause)
  Stroke,            // stroke is the key code, known from the key itself
  Text,              // the character comes from the text event that follows; fallback otherwise
  ToggleFullscreen,  // Alt+Enter: handled by the window, never a key code
};

struct KeyMeaning {
  KeyAction action = KeyAction::Ignore;
  KeyStroke stroke;  // Stroke: the key code; Text: the character if no text event follows
};

// What a (non-repeated) key press means, from its physical key, its key by the layout and the
// modifiers held.
KeyMeaning keyMeaning(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t mods);

// The PC scan code a character of a physical key carries (0 for keys that type none on the PC
// and for those the PC keyboard does not have).
std::uint8_t pcScanCode(SDL_Scancode scancode);

}  // namespace clayvane::sdl
