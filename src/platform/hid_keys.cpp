// The PC key codes by USB HID usage: one row per key a PC keyboard has, and the rules of the
// BIOS for the keys that type characters (Ctrl and Alt codes, the case of letters). Characters
// beyond ASCII become the screen font's codes through the same mapping host names use.
#include "platform/hid_keys.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "platform/keyboard.h"
#include "platform/screen_text.h"

namespace clayvane::hid {
namespace {

// A character with its scan code; an extended key, 0 then its scan code.
constexpr KeyStroke chr(std::uint8_t code, std::uint8_t scan) {
  return {code, scan, false};
}
constexpr KeyStroke ext(std::uint8_t scan) {
  return {0, scan, true};
}

enum class Kind : std::uint8_t {
  Character,   // types the layout's characters
  Named,       // its code depends only on the modifier held
  Keypad,      // types its own character (/ * - +)
  NumLockPad,  // with Num Lock on it types its own character, off it is a navigation key
};

struct HidKey {
  std::uint8_t usage = 0;
  Kind kind = Kind::Character;
  std::uint8_t scan = 0;        // the PC scan code (set 1) its characters carry
  char own = 0;                 // a keypad key's own character
  std::uint8_t navigation = 0;  // NumLockPad with Num Lock off: the key's scan code; 0 gives none
  // Named: the codes alone, with Shift, with Ctrl and with the left Alt (Alt before Ctrl before
  // Shift); none where the key gives no code.
  std::array<std::optional<KeyStroke>, 4> codes{};
};

constexpr HidKey key(std::uint8_t usage, std::uint8_t scan) {
  return {usage, Kind::Character, scan};
}
constexpr HidKey named(std::uint8_t usage, std::optional<KeyStroke> plain,
                       std::optional<KeyStroke> shift, std::optional<KeyStroke> ctrl,
                       std::optional<KeyStroke> alt) {
  return {usage, Kind::Named, 0, 0, 0, {plain, shift, ctrl, alt}};
}
constexpr HidKey pad(std::uint8_t usage, std::uint8_t scan, char own) {
  return {usage, Kind::Keypad, scan, own};
}
constexpr HidKey numPad(std::uint8_t usage, std::uint8_t scan, char own, std::uint8_t navigation) {
  return {usage, Kind::NumLockPad, scan, own, navigation};
}
constexpr std::nullopt_t kNone = std::nullopt;

// By usage; keys that are not here (Caps Lock, Num Lock, Print Screen, Scroll Lock, the
// modifiers) give no code of their own.
constexpr std::array kKeys = {
    // Letters, then digits.
    key(0x04, 0x1E),  // A
    key(0x05, 0x30),  // B
    key(0x06, 0x2E),  // C
    key(0x07, 0x20),  // D
    key(0x08, 0x12),  // E
    key(0x09, 0x21),  // F
    key(0x0A, 0x22),  // G
    key(0x0B, 0x23),  // H
    key(0x0C, 0x17),  // I
    key(0x0D, 0x24),  // J
    key(0x0E, 0x25),  // K
    key(0x0F, 0x26),  // L
    key(0x10, 0x32),  // M
    key(0x11, 0x31),  // N
    key(0x12, 0x18),  // O
    key(0x13, 0x19),  // P
    key(0x14, 0x10),  // Q
    key(0x15, 0x13),  // R
    key(0x16, 0x1F),  // S
    key(0x17, 0x14),  // T
    key(0x18, 0x16),  // U
    key(0x19, 0x2F),  // V
    key(0x1A, 0x11),  // W
    key(0x1B, 0x2D),  // X
    key(0x1C, 0x15),  // Y
    key(0x1D, 0x2C),  // Z
    key(0x1E, 0x02),  // 1
    key(0x1F, 0x03),  // 2
    key(0x20, 0x04),  // 3
    key(0x21, 0x05),  // 4
    key(0x22, 0x06),  // 5
    key(0x23, 0x07),  // 6
    key(0x24, 0x08),  // 7
    key(0x25, 0x09),  // 8
    key(0x26, 0x0A),  // 9
    key(0x27, 0x0B),  // 0
    // Keys of their own codes, and the punctuation keys.
    named(0x28, chr(13, 0x1C), chr(13, 0x1C), chr(10, 0x1C), ext(0x1C)),  // Enter
    named(0x29, chr(27, 0x01), chr(27, 0x01), chr(27, 0x01), ext(0x01)),  // Esc
    named(0x2A, chr(8, 0x0E), chr(8, 0x0E), chr(127, 0x0E), ext(0x0E)),   // Backspace
    named(0x2B, chr(9, 0x0F), ext(kScanShiftTab), ext(0x94), ext(0xA5)),  // Tab
    key(0x2C, 0x39),                                                      // Space
    key(0x2D, 0x0C),                                                      // - _
    key(0x2E, 0x0D),                                                      // = +
    key(0x2F, 0x1A),                                                      // [ {
    key(0x30, 0x1B),                                                      // ] }
    key(0x31, 0x2B),                                                      // \ |
    key(0x32, 0x2B),  // the ISO boards' key left of Enter, which the PC sends as \ |
    key(0x33, 0x27),  // ; :
    key(0x34, 0x28),  // ' "
    key(0x35, 0x29),  // ` ~
    key(0x36, 0x33),  // , <
    key(0x37, 0x34),  // . >
    key(0x38, 0x35),  // / ?
    // Function keys.
    named(0x3A, ext(0x3B), ext(0x54), ext(0x5E), ext(0x68)),  // F1
    named(0x3B, ext(0x3C), ext(0x55), ext(0x5F), ext(0x69)),  // F2
    named(0x3C, ext(0x3D), ext(0x56), ext(0x60), ext(0x6A)),  // F3
    named(0x3D, ext(0x3E), ext(0x57), ext(0x61), ext(0x6B)),  // F4
    named(0x3E, ext(0x3F), ext(0x58), ext(0x62), ext(0x6C)),  // F5
    named(0x3F, ext(0x40), ext(0x59), ext(0x63), ext(0x6D)),  // F6
    named(0x40, ext(0x41), ext(0x5A), ext(0x64), ext(0x6E)),  // F7
    named(0x41, ext(0x42), ext(0x5B), ext(0x65), ext(0x6F)),  // F8
    named(0x42, ext(0x43), ext(0x5C), ext(0x66), ext(0x70)),  // F9
    named(0x43, ext(0x44), ext(0x5D), ext(0x67), ext(0x71)),  // F10
    named(0x44, ext(0x85), ext(0x87), ext(0x89), ext(0x8B)),  // F11
    named(0x45, ext(0x86), ext(0x88), ext(0x8A), ext(0x8C)),  // F12
    // Pause alone gives no code; Ctrl+Pause is Break, which leaves 0, 0 in the buffer.
    named(0x48, kNone, kNone, ext(0x00), kNone),  // Pause
    // The grey navigation block.
    named(0x49, ext(kScanIns), ext(kScanIns), ext(0x92), ext(0xA2)),      // Insert
    named(0x4A, ext(kScanHome), ext(kScanHome), ext(0x77), ext(0x97)),    // Home
    named(0x4B, ext(kScanPgUp), ext(kScanPgUp), ext(0x84), ext(0x99)),    // Page Up
    named(0x4C, ext(kScanDel), ext(kScanDel), ext(0x93), ext(0xA3)),      // Delete
    named(0x4D, ext(kScanEnd), ext(kScanEnd), ext(0x75), ext(0x9F)),      // End
    named(0x4E, ext(kScanPgDn), ext(kScanPgDn), ext(0x76), ext(0xA1)),    // Page Down
    named(0x4F, ext(kScanRight), ext(kScanRight), ext(0x74), ext(0x9D)),  // Right
    named(0x50, ext(kScanLeft), ext(kScanLeft), ext(0x73), ext(0x9B)),    // Left
    named(0x51, ext(kScanDown), ext(kScanDown), ext(0x91), ext(0xA0)),    // Down
    named(0x52, ext(kScanUp), ext(kScanUp), ext(0x8D), ext(0x98)),        // Up
    // The keypad.
    pad(0x54, 0xE0, '/'),                                                 // keypad /
    pad(0x55, 0x37, '*'),                                                 // keypad *
    pad(0x56, 0x4A, '-'),                                                 // keypad -
    pad(0x57, 0x4E, '+'),                                                 // keypad +
    named(0x58, chr(13, 0xE0), chr(13, 0xE0), chr(10, 0xE0), ext(0xA6)),  // keypad Enter
    numPad(0x59, 0x4F, '1', kScanEnd),                                    // keypad 1: End
    numPad(0x5A, 0x50, '2', kScanDown),                                   // keypad 2: Down
    numPad(0x5B, 0x51, '3', kScanPgDn),                                   // keypad 3: Page Down
    numPad(0x5C, 0x4B, '4', kScanLeft),                                   // keypad 4: Left
    numPad(0x5D, 0x4C, '5', 0),           // keypad 5: no navigation key
    numPad(0x5E, 0x4D, '6', kScanRight),  // keypad 6: Right
    numPad(0x5F, 0x47, '7', kScanHome),   // keypad 7: Home
    numPad(0x60, 0x48, '8', kScanUp),     // keypad 8: Up
    numPad(0x61, 0x49, '9', kScanPgUp),   // keypad 9: Page Up
    numPad(0x62, 0x52, '0', kScanIns),    // keypad 0: Insert
    numPad(0x63, 0x53, '.', kScanDel),    // keypad .: Delete
    key(0x64, 0x56),                      // the ISO boards' key left of Z
};

static_assert(std::adjacent_find(kKeys.begin(), kKeys.end(),
                                 [](const HidKey& a, const HidKey& b) {
                                   return a.usage >= b.usage;
                                 }) == kKeys.end(),
              "one row per usage, in order");

constexpr int kUsageDigit1 = 0x1E;
constexpr int kUsageDigit0 = 0x27;
constexpr int kUsageSpace = 0x2C;

const HidKey* find(int usage) {
  const auto* row = std::lower_bound(kKeys.begin(), kKeys.end(), usage,
                                     [](const HidKey& k, int u) { return k.usage < u; });
  return row != kKeys.end() && row->usage == usage ? row : nullptr;
}

// Ctrl with a punctuation key: the control characters 27 to 31. The page's character carries
// Shift, so there the shifted forms (US layout) count too.
struct ControlPunct {
  char32_t character;
  char32_t shifted;
  std::uint8_t code;
};
constexpr std::array kControlPunct = {
    ControlPunct{U'[', U'{', 27}, ControlPunct{U'\\', U'|', 28}, ControlPunct{U']', U'}', 29},
    ControlPunct{U'6', U'^', 30}, ControlPunct{U'-', U'_', 31},
};

// The screen font's code of a character beyond ASCII, by the mapping host names are shown
// with ('?' for a character the font lacks); none for a number that is no character.
std::optional<std::uint8_t> fontCode(char32_t c) {
  std::string utf8;
  const auto byte = [&utf8](char32_t bits) { utf8.push_back(static_cast<char>(bits)); };
  if (c < 0x800) {
    byte(0xC0 | (c >> 6));
  } else if (c < 0x10000) {
    byte(0xE0 | (c >> 12));
    byte(0x80 | ((c >> 6) & 0x3F));
  } else if (c <= 0x10FFFF) {
    byte(0xF0 | (c >> 18));
    byte(0x80 | ((c >> 12) & 0x3F));
    byte(0x80 | ((c >> 6) & 0x3F));
  } else {
    return std::nullopt;
  }
  byte(0x80 | (c & 0x3F));
  const std::string shown = screenText(utf8);
  if (shown.size() != 1) return std::nullopt;  // a surrogate: no character
  return static_cast<std::uint8_t>(shown[0]);
}

PcKey code(const std::optional<KeyStroke>& stroke) {
  return stroke ? PcKey{PcKeyKind::Code, *stroke} : PcKey{};
}

PcKey typed(std::uint8_t code, std::uint8_t scan) {
  return {PcKeyKind::Character, chr(code, scan)};
}

// The digit key (0 to 9) Alt and Ctrl take a key for; -1 for none.
int digitOf(int usage, LayoutKey layout) {
  if (layout.kind == LayoutCharacter::Unshifted) {
    const char32_t c = layout.character;
    return c >= U'0' && c <= U'9' ? static_cast<int>(c - U'0') : -1;
  }
  if (usage >= kUsageDigit1 && usage < kUsageDigit0) return usage - kUsageDigit1 + 1;
  return usage == kUsageDigit0 ? 0 : -1;
}

}  // namespace

std::uint8_t pcScanCode(int usage) {
  const HidKey* row = find(usage);
  return row != nullptr ? row->scan : 0;
}

PcKey pcKey(int usage, LayoutKey layout, PcModifiers mods) {
  const HidKey* row = find(usage);
  const Kind kind = row != nullptr ? row->kind : Kind::Character;
  if (kind == Kind::Named) {
    const auto& codes = row->codes;
    if (mods.alt) return code(codes[3]);
    if (mods.ctrl) return code(codes[2]);
    return code(mods.shift ? codes[1] : codes[0]);
  }
  if (kind == Kind::NumLockPad && !mods.numLock)
    return row->navigation != 0 ? code(ext(row->navigation)) : PcKey{};

  const std::uint8_t scan = row != nullptr ? row->scan : 0;
  const bool unshifted = layout.kind == LayoutCharacter::Unshifted;
  const bool keypad = kind == Kind::Keypad || kind == Kind::NumLockPad;
  const char32_t c = layout.character;
  // The layout's letter, in lower case, decides what Ctrl and Alt make of a key.
  const char32_t lower =
      !unshifted && c >= U'A' && c <= U'Z' ? static_cast<char32_t>(c - U'A' + U'a') : c;
  const bool letter = lower >= U'a' && lower <= U'z';
  const int digit = digitOf(usage, layout);
  if (mods.alt && !mods.ctrl) {
    // Alt with a letter gives 0 and the key's scan code; Alt with a digit 78h..81h.
    if (letter && scan != 0) return code(ext(scan));
    if (digit >= 1) return code(ext(static_cast<std::uint8_t>(0x78 + digit - 1)));
    if (digit == 0) return code(ext(0x81));
    return {};
  }
  if (mods.ctrl && !mods.alt) {
    if (letter) return code(chr(static_cast<std::uint8_t>(lower - U'a' + 1), scan));
    const bool space = unshifted ? c == U' ' : usage == kUsageSpace;
    if (space) return code(chr(' ', scan));
    if (digit == 2) return code(ext(0x03));  // Ctrl+2 is NUL: 0 then 3
    // The page's keypad keys type punctuation but are not the layout's punctuation keys.
    const bool punctKey = unshifted || !keypad;
    for (const auto& punct : kControlPunct) {
      if (punctKey && (c == punct.character || (!unshifted && c == punct.shifted)))
        return code(chr(punct.code, scan));
    }
    return {};
  }
  // Neither Ctrl nor Alt, or both (AltGr on some hosts): the key types its character.
  if (unshifted && keypad) return typed(static_cast<std::uint8_t>(row->own), scan);
  if (c >= U' ' && c <= U'~') {
    auto printable = static_cast<std::uint8_t>(c);
    if (unshifted && letter && mods.shift != mods.capsLock)
      printable = static_cast<std::uint8_t>(printable - 'a' + 'A');
    return typed(printable, scan);
  }
  // Beyond ASCII (past the control characters 80h to 9Fh) the font's code, '?' where it has
  // none; the window's key then gives no code of its own and leaves it to its text.
  if (c < 0xA0) return {};
  const auto font = fontCode(c);
  if (!font || (unshifted && *font == static_cast<std::uint8_t>(kMissingCharacter))) return {};
  return typed(*font, scan);
}

}  // namespace clayvane::hid
