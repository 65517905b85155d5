// Browser keys to PC key codes, as the window gives them: keys that type a character take it
// from the layout; the others get the codes of a PC keyboard: extended keys as 0 then a scan
// code, Ctrl+letter as a control character, Ctrl+Break as 0 then 0, Alt+letter as 0 and the
// letter's scan code.
#include "platform/web/web_keymap.h"

#include <array>

#include "platform/keyboard.h"

namespace clayvane::web {
namespace {

// USB HID usages (keyboard page) of the keys named below.
enum Usage : int {
  kA = 4,
  kZ = 29,
  k1 = 30,
  k0 = 39,
  kEnter = 40,
  kEscape = 41,
  kBackspace = 42,
  kTab = 43,
  kSpace = 44,
  kMinus = 45,
  kF1 = 58,
  kF10 = 67,
  kF11 = 68,
  kF12 = 69,
  kPause = 72,
  kInsert = 73,
  kHome = 74,
  kPageUp = 75,
  kDelete = 76,
  kEnd = 77,
  kPageDown = 78,
  kRight = 79,
  kLeft = 80,
  kDown = 81,
  kUp = 82,
  kKpDivide = 84,
  kKpMultiply = 85,
  kKpMinus = 86,
  kKpPlus = 87,
  kKpEnter = 88,
  kKp1 = 89,
  kKp5 = 93,
  kKp9 = 97,
  kKp0 = 98,
  kKpPeriod = 99,
};

constexpr KeyStroke character(std::uint8_t code, std::uint8_t scan) {
  return {code, scan, false};
}
constexpr KeyStroke extended(std::uint8_t scan) {
  return {0, scan, true};
}

// A key whose code depends only on the modifier held (Alt before Ctrl before Shift).
struct NamedKey {
  int usage;
  std::optional<KeyStroke> plain, shift, ctrl, alt;
};

constexpr std::array kNamedKeys = {
    NamedKey{kEscape, character(27, 0x01), character(27, 0x01), character(27, 0x01),
             extended(0x01)},
    NamedKey{kEnter, character(13, 0x1C), character(13, 0x1C), character(10, 0x1C), extended(0x1C)},
    NamedKey{kKpEnter, character(13, 0xE0), character(13, 0xE0), character(10, 0xE0),
             extended(0xA6)},
    NamedKey{kBackspace, character(8, 0x0E), character(8, 0x0E), character(127, 0x0E),
             extended(0x0E)},
    NamedKey{kTab, character(9, 0x0F), extended(kScanShiftTab), extended(0x94), extended(0xA5)},
    NamedKey{kUp, extended(kScanUp), extended(kScanUp), extended(0x8D), extended(0x98)},
    NamedKey{kDown, extended(kScanDown), extended(kScanDown), extended(0x91), extended(0xA0)},
    NamedKey{kLeft, extended(kScanLeft), extended(kScanLeft), extended(0x73), extended(0x9B)},
    NamedKey{kRight, extended(kScanRight), extended(kScanRight), extended(0x74), extended(0x9D)},
    NamedKey{kHome, extended(kScanHome), extended(kScanHome), extended(0x77), extended(0x97)},
    NamedKey{kEnd, extended(kScanEnd), extended(kScanEnd), extended(0x75), extended(0x9F)},
    NamedKey{kPageUp, extended(kScanPgUp), extended(kScanPgUp), extended(0x84), extended(0x99)},
    NamedKey{kPageDown, extended(kScanPgDn), extended(kScanPgDn), extended(0x76), extended(0xA1)},
    NamedKey{kInsert, extended(kScanIns), extended(kScanIns), extended(0x92), extended(0xA2)},
    NamedKey{kDelete, extended(kScanDel), extended(kScanDel), extended(0x93), extended(0xA3)},
    NamedKey{kF11, extended(0x85), extended(0x87), extended(0x89), extended(0x8B)},
    NamedKey{kF12, extended(0x86), extended(0x88), extended(0x8A), extended(0x8C)},
    // Pause alone gives no code; Ctrl+Pause is Break, which leaves 0, 0 in the buffer.
    NamedKey{kPause, std::nullopt, std::nullopt, extended(0x00), std::nullopt},
};

// Keypad 1 to 9, 0 and . as navigation keys (Num Lock off); 0 for the 5, which gives none.
constexpr std::array<std::uint8_t, 11> kKeypadNavigation = {
    kScanEnd,  kScanDown, kScanPgDn, kScanLeft, 0,       kScanRight,
    kScanHome, kScanUp,   kScanPgUp, kScanIns,  kScanDel};

// PC scan codes (set 1) by usage, for the usages 4 (A) to 100 (the key left of Z).
constexpr std::array<std::uint8_t, 97> kScanCodes = {
    // A..Z
    0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19,
    0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,
    // 1..0
    0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B,
    // Enter Esc Backspace Tab Space - = [ ] \ NonUS# ; ' ` , . /
    0x1C, 0x01, 0x0E, 0x0F, 0x39, 0x0C, 0x0D, 0x1A, 0x1B, 0x2B, 0x2B, 0x27, 0x28, 0x29, 0x33, 0x34,
    0x35,
    // Caps Lock, F1..F12, PrintScreen ScrollLock Pause Ins Home PgUp Del End PgDn arrows
    // NumLock: not looked up here.
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    // Keypad / * - + Enter 1..9 0 .
    0xE0, 0x37, 0x4A, 0x4E, 0, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49, 0x52, 0x53,
    // The key left of Z.
    0x56};

std::uint8_t pcScanCode(int usage) {
  if (usage < kA || usage >= kA + static_cast<int>(kScanCodes.size())) return 0;
  return kScanCodes[static_cast<std::size_t>(usage - kA)];
}

// Ctrl with a punctuation key by the layout: the control characters 27 to 31. The browser
// gives the character with Shift applied, so the shifted forms (US layout) count too.
struct ControlPunct {
  char32_t character;
  char32_t shifted;
  std::uint8_t code;
};
constexpr std::array kControlPunct = {
    ControlPunct{U'[', U'{', 27}, ControlPunct{U'\\', U'|', 28}, ControlPunct{U']', U'}', 29},
    ControlPunct{U'6', U'^', 30}, ControlPunct{U'-', U'_', 31},
};

constexpr bool isKeypad(int usage) {
  return usage >= kKpDivide && usage <= kKpPeriod;
}

bool isKeypadDigitOrPoint(int usage) {
  return usage >= kKp1 && usage <= kKpPeriod;
}

}  // namespace

std::optional<KeyStroke> keyStroke(int usage, char32_t typed, unsigned mods) {
  const bool alt = (mods & kModLeftAlt) != 0;
  const bool ctrl = (mods & kModCtrl) != 0;
  const bool shift = (mods & kModShift) != 0;

  for (const auto& key : kNamedKeys) {
    if (key.usage != usage) continue;
    if (alt) return key.alt;
    if (ctrl) return key.ctrl;
    return shift ? key.shift : key.plain;
  }
  if (usage >= kF1 && usage <= kF10) {
    const auto index = static_cast<std::uint8_t>(usage - kF1);
    if (alt) return extended(static_cast<std::uint8_t>(0x68 + index));
    if (ctrl) return extended(static_cast<std::uint8_t>(0x5E + index));
    return extended(static_cast<std::uint8_t>((shift ? kScanShiftF1 : kScanF1) + index));
  }
  if ((mods & kModNumLock) == 0 && isKeypadDigitOrPoint(usage)) {
    const std::uint8_t scan = kKeypadNavigation[static_cast<std::size_t>(usage - kKp1)];
    if (scan == 0) return std::nullopt;
    return extended(scan);
  }

  const std::uint8_t scan = pcScanCode(usage);
  // The layout's letter, in lower case, decides what Ctrl and Alt make of a key.
  char32_t lower = typed;
  if (lower >= U'A' && lower <= U'Z') lower = lower - U'A' + U'a';
  const bool letter = lower >= U'a' && lower <= U'z';
  if (alt && !ctrl) {
    // Alt with a letter gives 0 and the key's scan code; Alt with a digit 78h..81h.
    if (letter && scan != 0) return extended(scan);
    if (usage >= k1 && usage < k0) return extended(static_cast<std::uint8_t>(0x78 + (usage - k1)));
    if (usage == k0) return extended(0x81);
    return std::nullopt;
  }
  if (ctrl && !alt) {
    if (letter) return character(static_cast<std::uint8_t>(lower - U'a' + 1), scan);
    if (usage == kSpace) return character(' ', scan);
    if (usage == k1 + 1) return extended(0x03);  // Ctrl+2 is NUL: 0 then 3
    // Keypad keys are not the layout's punctuation keys, whatever they type.
    for (const auto& punct : kControlPunct) {
      if (!isKeypad(usage) && (punct.character == typed || punct.shifted == typed))
        return character(punct.code, scan);
    }
    return std::nullopt;
  }
  if (typed >= U' ' && typed <= U'~') {
    // The layout's character already carries Shift and Caps Lock.
    return character(static_cast<std::uint8_t>(typed), scan);
  }
  return std::nullopt;
}

}  // namespace clayvane::web
