// PC key codes of the physical keys, named by their USB HID usage (keyboard page 07h): the one
// table the window and the page share, and the rules that give a key press its code.
#pragma once

#include <cstdint>

#include "platform/input_feed.h"

namespace clayvane::hid {

// The modifiers held and the locks on, as the PC keyboard counts them.
struct PcModifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;  // the left Alt only: the right one is AltGr on many layouts
  bool capsLock = false;
  bool numLock = false;
};

// What the host's character of a key is.
enum class LayoutCharacter {
  // The key's own character by the layout, before Shift and Caps Lock (the window's key): the
  // case of a letter is applied here, the keypad types its own characters, and a digit key for
  // Alt and Ctrl is the layout's digit.
  Unshifted,
  // The character the key types, Shift and Caps Lock applied (the page's): a digit key for Alt
  // and Ctrl is the physical key.
  Typed,
};

struct LayoutKey {
  char32_t character = 0;  // 0 when the key has none
  LayoutCharacter kind = LayoutCharacter::Typed;
};

enum class PcKeyKind {
  None,       // the key gives no code
  Code,       // the code belongs to the key, whatever the host types
  Character,  // the key types a character: its font code with the key's scan code
};

struct PcKey {
  PcKeyKind kind = PcKeyKind::None;
  KeyStroke stroke;
};

// The PC code of a key press: extended keys as 0 then a scan code, Ctrl+letter as a control
// character, Ctrl+Break as 0 then 0, Alt+letter as 0 and the letter's scan code, a character
// beyond ASCII as the screen font's code for it, as host names are shown ('?' when the font
// lacks it; a key by its Unshifted character then gives none, its text decides).
PcKey pcKey(int usage, LayoutKey layout, PcModifiers mods);

// The PC scan code (set 1) the characters of a key carry; 0 for keys that type none on the PC
// (Enter, the function and navigation keys) and for keys the PC keyboard does not have.
std::uint8_t pcScanCode(int usage);

}  // namespace clayvane::hid
