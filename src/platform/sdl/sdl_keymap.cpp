// Host keys to PC key codes. Keys that type a character take it from the host layout (the
// text event); the others get the codes a PC keyboard gives: extended keys as 0 then a scan
// code, Ctrl+letter as a control character, Ctrl+Break as 0 then 0.
#include "platform/sdl/sdl_keymap.h"

#include <array>

#include "platform/keyboard.h"

namespace clayvane::sdl {
namespace {

constexpr KeyStroke character(std::uint8_t code, std::uint8_t scan) {
  return {code, scan, false};
}
constexpr KeyStroke extended(std::uint8_t scan) {
  return {0, scan, true};
}

// A key whose code depends only on the modifier held (Alt before Ctrl before Shift).
struct NamedKey {
  SDL_Scancode scancode;
  KeyStroke plain, shift, ctrl, alt;
};

constexpr KeyStroke kNone{};

constexpr std::array kNamedKeys = {
    NamedKey{SDL_SCANCODE_ESCAPE, character(27, 0x01), character(27, 0x01), character(27, 0x01),
             extended(0x01)},
    NamedKey{SDL_SCANCODE_RETURN, character(13, 0x1C), character(13, 0x1C), character(10, 0x1C),
             extended(0x1C)},
    NamedKey{SDL_SCANCODE_KP_ENTER, character(13, 0xE0), character(13, 0xE0), character(10, 0xE0),
             extended(0xA6)},
    NamedKey{SDL_SCANCODE_BACKSPACE, character(8, 0x0E), character(8, 0x0E), character(127, 0x0E),
             extended(0x0E)},
    NamedKey{SDL_SCANCODE_TAB, character(9, 0x0F), extended(kScanShiftTab), extended(0x94),
             extended(0xA5)},
    NamedKey{SDL_SCANCODE_UP, extended(kScanUp), extended(kScanUp), extended(0x8D), extended(0x98)},
    NamedKey{SDL_SCANCODE_DOWN, extended(kScanDown), extended(kScanDown), extended(0x91),
             extended(0xA0)},
    NamedKey{SDL_SCANCODE_LEFT, extended(kScanLeft), extended(kScanLeft), extended(0x73),
             extended(0x9B)},
    NamedKey{SDL_SCANCODE_RIGHT, extended(kScanRight), extended(kScanRight), extended(0x74),
             extended(0x9D)},
    NamedKey{SDL_SCANCODE_HOME, extended(kScanHome), extended(kScanHome), extended(0x77),
             extended(0x97)},
    NamedKey{SDL_SCANCODE_END, extended(kScanEnd), extended(kScanEnd), extended(0x75),
             extended(0x9F)},
    NamedKey{SDL_SCANCODE_PAGEUP, extended(kScanPgUp), extended(kScanPgUp), extended(0x84),
             extended(0x99)},
    NamedKey{SDL_SCANCODE_PAGEDOWN, extended(kScanPgDn), extended(kScanPgDn), extended(0x76),
             extended(0xA1)},
    NamedKey{SDL_SCANCODE_INSERT, extended(kScanIns), extended(kScanIns), extended(0x92),
             extended(0xA2)},
    NamedKey{SDL_SCANCODE_DELETE, extended(kScanDel), extended(kScanDel), extended(0x93),
             extended(0xA3)},
    NamedKey{SDL_SCANCODE_F11, extended(0x85), extended(0x87), extended(0x89), extended(0x8B)},
    NamedKey{SDL_SCANCODE_F12, extended(0x86), extended(0x88), extended(0x8A), extended(0x8C)},
    // Pause alone gives no code; Ctrl+Pause is Break, which leaves 0, 0 in the buffer.
    NamedKey{SDL_SCANCODE_PAUSE, kNone, kNone, extended(0x00), kNone},
};

// Keypad keys as navigation keys (Num Lock off).
struct KeypadKey {
  SDL_Scancode scancode;
  std::uint8_t scan;
};
constexpr std::array kKeypadNavigation = {
    KeypadKey{SDL_SCANCODE_KP_7, kScanHome},  KeypadKey{SDL_SCANCODE_KP_8, kScanUp},
    KeypadKey{SDL_SCANCODE_KP_9, kScanPgUp},  KeypadKey{SDL_SCANCODE_KP_4, kScanLeft},
    KeypadKey{SDL_SCANCODE_KP_6, kScanRight}, KeypadKey{SDL_SCANCODE_KP_1, kScanEnd},
    KeypadKey{SDL_SCANCODE_KP_2, kScanDown},  KeypadKey{SDL_SCANCODE_KP_3, kScanPgDn},
    KeypadKey{SDL_SCANCODE_KP_0, kScanIns},   KeypadKey{SDL_SCANCODE_KP_PERIOD, kScanDel},
};

// PC scan codes (set 1) of the keys that type characters.
struct ScanPair {
  SDL_Scancode scancode;
  std::uint8_t scan;
};
constexpr std::array kScanCodes = {
    ScanPair{SDL_SCANCODE_A, 0x1E},           ScanPair{SDL_SCANCODE_B, 0x30},
    ScanPair{SDL_SCANCODE_C, 0x2E},           ScanPair{SDL_SCANCODE_D, 0x20},
    ScanPair{SDL_SCANCODE_E, 0x12},           ScanPair{SDL_SCANCODE_F, 0x21},
    ScanPair{SDL_SCANCODE_G, 0x22},           ScanPair{SDL_SCANCODE_H, 0x23},
    ScanPair{SDL_SCANCODE_I, 0x17},           ScanPair{SDL_SCANCODE_J, 0x24},
    ScanPair{SDL_SCANCODE_K, 0x25},           ScanPair{SDL_SCANCODE_L, 0x26},
    ScanPair{SDL_SCANCODE_M, 0x32},           ScanPair{SDL_SCANCODE_N, 0x31},
    ScanPair{SDL_SCANCODE_O, 0x18},           ScanPair{SDL_SCANCODE_P, 0x19},
    ScanPair{SDL_SCANCODE_Q, 0x10},           ScanPair{SDL_SCANCODE_R, 0x13},
    ScanPair{SDL_SCANCODE_S, 0x1F},           ScanPair{SDL_SCANCODE_T, 0x14},
    ScanPair{SDL_SCANCODE_U, 0x16},           ScanPair{SDL_SCANCODE_V, 0x2F},
    ScanPair{SDL_SCANCODE_W, 0x11},           ScanPair{SDL_SCANCODE_X, 0x2D},
    ScanPair{SDL_SCANCODE_Y, 0x15},           ScanPair{SDL_SCANCODE_Z, 0x2C},
    ScanPair{SDL_SCANCODE_1, 0x02},           ScanPair{SDL_SCANCODE_2, 0x03},
    ScanPair{SDL_SCANCODE_3, 0x04},           ScanPair{SDL_SCANCODE_4, 0x05},
    ScanPair{SDL_SCANCODE_5, 0x06},           ScanPair{SDL_SCANCODE_6, 0x07},
    ScanPair{SDL_SCANCODE_7, 0x08},           ScanPair{SDL_SCANCODE_8, 0x09},
    ScanPair{SDL_SCANCODE_9, 0x0A},           ScanPair{SDL_SCANCODE_0, 0x0B},
    ScanPair{SDL_SCANCODE_MINUS, 0x0C},       ScanPair{SDL_SCANCODE_EQUALS, 0x0D},
    ScanPair{SDL_SCANCODE_LEFTBRACKET, 0x1A}, ScanPair{SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    ScanPair{SDL_SCANCODE_SEMICOLON, 0x27},   ScanPair{SDL_SCANCODE_APOSTROPHE, 0x28},
    ScanPair{SDL_SCANCODE_GRAVE, 0x29},       ScanPair{SDL_SCANCODE_BACKSLASH, 0x2B},
    ScanPair{SDL_SCANCODE_NONUSHASH, 0x2B},   ScanPair{SDL_SCANCODE_COMMA, 0x33},
    ScanPair{SDL_SCANCODE_PERIOD, 0x34},      ScanPair{SDL_SCANCODE_SLASH, 0x35},
    ScanPair{SDL_SCANCODE_SPACE, 0x39},       ScanPair{SDL_SCANCODE_NONUSBACKSLASH, 0x56},
    ScanPair{SDL_SCANCODE_KP_MULTIPLY, 0x37}, ScanPair{SDL_SCANCODE_KP_MINUS, 0x4A},
    ScanPair{SDL_SCANCODE_KP_PLUS, 0x4E},     ScanPair{SDL_SCANCODE_KP_DIVIDE, 0xE0},
    ScanPair{SDL_SCANCODE_KP_7, 0x47},        ScanPair{SDL_SCANCODE_KP_8, 0x48},
    ScanPair{SDL_SCANCODE_KP_9, 0x49},        ScanPair{SDL_SCANCODE_KP_4, 0x4B},
    ScanPair{SDL_SCANCODE_KP_5, 0x4C},        ScanPair{SDL_SCANCODE_KP_6, 0x4D},
    ScanPair{SDL_SCANCODE_KP_1, 0x4F},        ScanPair{SDL_SCANCODE_KP_2, 0x50},
    ScanPair{SDL_SCANCODE_KP_3, 0x51},        ScanPair{SDL_SCANCODE_KP_0, 0x52},
    ScanPair{SDL_SCANCODE_KP_PERIOD, 0x53},
};

// Ctrl with a punctuation key by the layout: the control characters 27 to 31.
struct ControlPunct {
  SDL_Keycode keycode;
  std::uint8_t code;
};
constexpr std::array kControlPunct = {
    ControlPunct{SDLK_LEFTBRACKET, 27},  ControlPunct{SDLK_BACKSLASH, 28},
    ControlPunct{SDLK_RIGHTBRACKET, 29}, ControlPunct{SDLK_6, 30},
    ControlPunct{SDLK_MINUS, 31},
};

// Keypad keys that type a character (the digits only with Num Lock on).
struct KeypadChar {
  SDL_Scancode scancode;
  char code;
};
constexpr std::array kKeypadChars = {
    KeypadChar{SDL_SCANCODE_KP_0, '0'},        KeypadChar{SDL_SCANCODE_KP_1, '1'},
    KeypadChar{SDL_SCANCODE_KP_2, '2'},        KeypadChar{SDL_SCANCODE_KP_3, '3'},
    KeypadChar{SDL_SCANCODE_KP_4, '4'},        KeypadChar{SDL_SCANCODE_KP_5, '5'},
    KeypadChar{SDL_SCANCODE_KP_6, '6'},        KeypadChar{SDL_SCANCODE_KP_7, '7'},
    KeypadChar{SDL_SCANCODE_KP_8, '8'},        KeypadChar{SDL_SCANCODE_KP_9, '9'},
    KeypadChar{SDL_SCANCODE_KP_PERIOD, '.'},   KeypadChar{SDL_SCANCODE_KP_DIVIDE, '/'},
    KeypadChar{SDL_SCANCODE_KP_MULTIPLY, '*'}, KeypadChar{SDL_SCANCODE_KP_MINUS, '-'},
    KeypadChar{SDL_SCANCODE_KP_PLUS, '+'},
};

KeyMeaning stroke(KeyStroke s) {
  const bool none = !s.extended && s.code == 0 && s.scan == 0;
  return none ? KeyMeaning{} : KeyMeaning{KeyAction::Stroke, s};
}

}  // namespace

std::uint8_t pcScanCode(SDL_Scancode scancode) {
  for (const auto& pair : kScanCodes) {
    if (pair.scancode == scancode) return pair.scan;
  }
  return 0;
}

KeyMeaning keyMeaning(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t mods) {
  // The right Alt key is AltGr on many layouts, where it types characters: only the left one
  // makes Alt combinations.
  const bool alt = (mods & KMOD_LALT) != 0;
  const bool ctrl = (mods & KMOD_CTRL) != 0;
  const bool shift = (mods & KMOD_SHIFT) != 0;
  const bool isEnter = scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
  if (isEnter && (mods & KMOD_ALT) != 0 && !ctrl) return {KeyAction::ToggleFullscreen, {}};

  for (const auto& key : kNamedKeys) {
    if (key.scancode != scancode) continue;
    if (alt) return stroke(key.alt);
    if (ctrl) return stroke(key.ctrl);
    return stroke(shift ? key.shift : key.plain);
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
    const auto index = static_cast<std::uint8_t>(scancode - SDL_SCANCODE_F1);
    if (alt) return stroke(extended(static_cast<std::uint8_t>(0x68 + index)));
    if (ctrl) return stroke(extended(static_cast<std::uint8_t>(0x5E + index)));
    return stroke(extended(static_cast<std::uint8_t>((shift ? kScanShiftF1 : kScanF1) + index)));
  }
  if ((mods & KMOD_NUM) == 0) {
    for (const auto& key : kKeypadNavigation) {
      if (key.scancode == scancode) return stroke(extended(key.scan));
    }
    if (scancode == SDL_SCANCODE_KP_5) return {};
  }

  const std::uint8_t scan = pcScanCode(scancode);
  const bool letter = keycode >= SDLK_a && keycode <= SDLK_z;
  if (alt && !ctrl) {
    // Alt with a letter gives 0 and the key's scan code; Alt with a digit 78h..81h.
    if (letter && scan != 0) return stroke(extended(scan));
    if (keycode >= SDLK_1 && keycode <= SDLK_9)
      return stroke(extended(static_cast<std::uint8_t>(0x78 + (keycode - SDLK_1))));
    if (keycode == SDLK_0) return stroke(extended(0x81));
    return {};
  }
  if (ctrl && !alt) {
    if (letter) return stroke(character(static_cast<std::uint8_t>(keycode - SDLK_a + 1), scan));
    if (keycode == SDLK_SPACE) return stroke(character(' ', scan));
    if (keycode == SDLK_2) return stroke(extended(0x03));  // Ctrl+2 is NUL: 0 then 3
    for (const auto& punct : kControlPunct) {
      if (punct.keycode == keycode) return stroke(character(punct.code, scan));
    }
    return {};
  }
  for (const auto& key : kKeypadChars) {
    if (key.scancode == scancode)
      return {KeyAction::Text, character(static_cast<std::uint8_t>(key.code), scan)};
  }
  if (keycode >= ' ' && keycode <= '~') {
    auto code = static_cast<std::uint8_t>(keycode);
    const bool caps = (mods & KMOD_CAPS) != 0;
    if (letter && shift != caps) code = static_cast<std::uint8_t>(code - 'a' + 'A');
    return {KeyAction::Text, character(code, scan)};
  }
  return {};
}

}  // namespace clayvane::sdl
