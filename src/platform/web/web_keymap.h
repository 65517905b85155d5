// Browser keys to PC key codes. The page names each physical key by its USB HID usage (from
// KeyboardEvent.code) and gives the character the layout types (KeyboardEvent.key).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/input_feed.h"

namespace clayvane::web {

// Modifier bits the page sends with each key press.
inline constexpr unsigned kModShift = 1;
inline constexpr unsigned kModCtrl = 2;
inline constexpr unsigned kModLeftAlt = 4;  // the right Alt is AltGr on many layouts
inline constexpr unsigned kModCapsLock = 8;
inline constexpr unsigned kModNumLock = 16;

// The PC key code of a key press, or nothing for keys that give none (modifiers, Pause).
// typed is the layout's character of the key (0 when it types none); one beyond ASCII gives the
// screen font's code, '?' when the font lacks it, as the window's typed text does.
std::optional<KeyStroke> keyStroke(int usage, char32_t typed, unsigned mods);

}  // namespace clayvane::web
