// The key maps of the page and the window, which share one table by USB HID usage: both against
// the PC keyboard's codes for every key they map (the BIOS codes, written out here), and the
// page against the window for every usage and each combination of Shift, Ctrl, the left Alt,
// Caps Lock and Num Lock. The window's character, for keys that type one, is the one its text
// event brings: the layout's, as the screen font's code.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/sdl/sdl_keymap.h"
#include "platform/web/web_keymap.h"

namespace clayvane {
namespace {

constexpr int kNone = -1;

// A code as the BIOS writes it: the scan code in the high byte, the character in the low one
// (0 for an extended key); kNone for no code. A character 0 that is not extended, which no key
// gives, is told apart.
int biosWord(std::optional<KeyStroke> s) {
  if (!s) return kNone;
  if (s->extended) return s->scan << 8;
  return ((s->scan << 8) | s->code) | (s->code == 0 ? 0x10000 : 0);
}

std::string hex(int word) {
  if (word == kNone) return "none";
  std::array<char, 16> text{};
  std::snprintf(text.data(), text.size(), "%04Xh", static_cast<unsigned>(word));
  return text.data();
}

// The page's modifier bits and the window's, for the same keys held.
struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool caps = false;
  bool num = false;

  unsigned web() const {
    return (shift ? web::kModShift : 0U) | (ctrl ? web::kModCtrl : 0U) |
           (alt ? web::kModLeftAlt : 0U) | (caps ? web::kModCapsLock : 0U) |
           (num ? web::kModNumLock : 0U);
  }
  std::uint16_t sdl() const {
    return static_cast<std::uint16_t>((shift ? KMOD_LSHIFT : 0) | (ctrl ? KMOD_LCTRL : 0) |
                                      (alt ? KMOD_LALT : 0) | (caps ? KMOD_CAPS : 0) |
                                      (num ? KMOD_NUM : 0));
  }
  std::string name() const {
    std::string text;
    for (const auto& [on, word] :
         {std::pair{shift, "Shift"}, std::pair{ctrl, "Ctrl"}, std::pair{alt, "Alt"},
          std::pair{caps, "CapsLock"}, std::pair{num, "NumLock"}}) {
      if (on) text += std::string(text.empty() ? "" : "+") + word;
    }
    return text.empty() ? "alone" : text;
  }
};

Modifiers modifiersOf(unsigned combo) {
  return {(combo & 1U) != 0, (combo & 2U) != 0, (combo & 4U) != 0, (combo & 8U) != 0,
          (combo & 16U) != 0};
}

// The screen font's codes (code page 437) of the characters beyond ASCII the layouts below
// type; the window's text event gives these.
struct FontCode {
  char32_t character;
  int code;
};
constexpr std::array kFontCodes = {FontCode{U'£', 0x9C}, FontCode{U'¬', 0xAA}};

int windowTextCode(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  for (const auto& f : kFontCodes) {
    if (f.character == c) return f.code;
  }
  ADD_FAILURE() << "no font code written out for U+" << std::hex << static_cast<unsigned>(c);
  return 0;
}

// The characters a layout types on a key, without and with Shift; 0 for none.
struct KeyCharacters {
  char32_t plain = 0;
  char32_t shifted = 0;
};

KeyCharacters usKey(int usage) {
  if (usage >= 0x04 && usage <= 0x1D) {
    const auto c = static_cast<char32_t>('a' + (usage - 0x04));
    return {c, static_cast<char32_t>(c - U'a' + U'A')};
  }
  static constexpr std::u32string_view kDigits = U"1234567890", kShiftedDigits = U"!@#$%^&*()";
  if (usage >= 0x1E && usage <= 0x27) {
    const auto at = static_cast<std::size_t>(usage - 0x1E);
    return {kDigits[at], kShiftedDigits[at]};
  }
  switch (usage) {
    case 0x2C:
      return {U' ', U' '};
    case 0x2D:
      return {U'-', U'_'};
    case 0x2E:
      return {U'=', U'+'};
    case 0x2F:
      return {U'[', U'{'};
    case 0x30:
      return {U']', U'}'};
    case 0x31:
      return {U'\\', U'|'};
    case 0x33:
      return {U';', U':'};
    case 0x34:
      return {U'\'', U'"'};
    case 0x35:
      return {U'`', U'~'};
    case 0x36:
      return {U',', U'<'};
    case 0x37:
      return {U'.', U'>'};
    case 0x38:
      return {U'/', U'?'};
    default:
      return {};
  }
}

// A UK board: the ISO keys left of Enter (# ~) and left of Z (\ |), and £ and ¬.
KeyCharacters ukKey(int usage) {
  switch (usage) {
    case 0x1F:
      return {U'2', U'"'};
    case 0x20:
      return {U'3', U'£'};
    case 0x31:
    case 0x32:
      return {U'#', U'~'};
    case 0x34:
      return {U'\'', U'@'};
    case 0x35:
      return {U'`', U'¬'};
    case 0x64:
      return {U'\\', U'|'};
    default:
      return usKey(usage);
  }
}

using Layout = KeyCharacters (*)(int usage);

bool isLetter(char32_t c) {
  return c >= U'a' && c <= U'z';
}

// What the page's KeyboardEvent.key gives as a character (0 for none): Shift and Caps Lock
// applied, the keypad's digits only with Num Lock on.
char32_t typedCharacter(Layout layout, int usage, const Modifiers& m) {
  if (usage >= 0x54 && usage <= 0x63 && usage != 0x58) {
    static constexpr std::u32string_view kKeypad = U"/*-+?1234567890.";
    if (usage >= 0x59 && !m.num) return 0;  // Home, End, the arrows...
    return kKeypad[static_cast<std::size_t>(usage - 0x54)];
  }
  const KeyCharacters key = layout(usage);
  const bool upper = isLetter(key.plain) ? m.shift != m.caps : m.shift;
  return upper ? key.shifted : key.plain;
}

// The window's key code: the layout's own character, or SDL's code for a key without one.
SDL_Keycode sdlKeycode(Layout layout, int usage) {
  const KeyCharacters key = layout(usage);
  if (key.plain != 0) return static_cast<SDL_Keycode>(key.plain);
  return SDL_SCANCODE_TO_KEYCODE(static_cast<SDL_Scancode>(usage));
}

std::optional<KeyStroke> pageCode(Layout layout, int usage, const Modifiers& m) {
  return web::keyStroke(usage, typedCharacter(layout, usage, m), m.web());
}

// The window's code; nothing for Alt+Enter, which is full screen there.
struct WindowCode {
  bool fullScreen = false;
  std::optional<KeyStroke> code;
};

WindowCode windowCode(Layout layout, int usage, const Modifiers& m) {
  const auto meaning =
      sdl::keyMeaning(static_cast<SDL_Scancode>(usage), sdlKeycode(layout, usage), m.sdl());
  switch (meaning.action) {
    case sdl::KeyAction::ToggleFullscreen:
      return {true, std::nullopt};
    case sdl::KeyAction::Stroke:
      return {false, meaning.stroke};
    case sdl::KeyAction::Text: {
      // The text event brings the layout's character; without one the fallback stands.
      KeyStroke stroke = meaning.stroke;
      if (const char32_t text = typedCharacter(layout, usage, m); text != 0)
        stroke.code = static_cast<std::uint8_t>(windowTextCode(text));
      return {false, stroke};
    }
    case sdl::KeyAction::Ignore:
      break;
  }
  return {};
}

TEST(WebKeymapParity, EveryUsageAndModifierGivesTheWindowsCode) {
  for (const auto& [layoutName, layout] :
       {std::pair{"US", Layout{usKey}}, std::pair{"UK", Layout{ukKey}}}) {
    // Every SDL scan code is a usage; the table's usages are all below.
    for (int usage = 0; usage < SDL_NUM_SCANCODES; ++usage) {
      for (unsigned combo = 0; combo < 32; ++combo) {
        const Modifiers m = modifiersOf(combo);
        const WindowCode window = windowCode(layout, usage, m);
        if (window.fullScreen) continue;  // the page keeps Alt+Enter for its own full screen
        const int expected = biosWord(window.code);
        const int got = biosWord(pageCode(layout, usage, m));
        EXPECT_EQ(hex(got), hex(expected)) << layoutName << " usage " << usage << " " << m.name()
                                           << ": page " << hex(got) << ", window " << hex(expected);
      }
    }
  }
}

// The codes of one key alone, with Shift, Ctrl and the left Alt, as the BIOS gives them
// (scan code high, character low). Where the window and the page give another code, both are
// written: what they give, and the BIOS's.
struct Cell {
  int code;
  int bios;
};
constexpr Cell pc(int code) {
  return {code, code};
}
constexpr Cell differs(int given, int bios) {
  return {given, bios};
}

struct PcKeyRow {
  const char* name;
  int usage;
  char32_t plain, shifted;  // the characters of a US board (a UK one for its ISO keys)
  std::array<Cell, 4> numLockOff;
  std::array<Cell, 4> numLockOn;
};

constexpr PcKeyRow key(const char* name, int usage, char32_t plain, char32_t shifted, Cell normal,
                       Cell shift, Cell ctrl, Cell alt) {
  return {name, usage, plain, shifted, {normal, shift, ctrl, alt}, {normal, shift, ctrl, alt}};
}
// A key whose codes are its own, whatever the layout.
constexpr PcKeyRow key(const char* name, int usage, Cell normal, Cell shift, Cell ctrl, Cell alt) {
  return key(name, usage, 0, 0, normal, shift, ctrl, alt);
}
constexpr PcKeyRow keypad(const char* name, int usage, std::array<Cell, 4> off,
                          std::array<Cell, 4> on) {
  return {name, usage, 0, 0, off, on};
}

// Alt with a punctuation key or the space bar gives no code here (the BIOS: the key's scan
// code, 82h and 83h for - and =); the keypad's / * - + give none with Ctrl or Alt.
// The keypad's digits follow Num Lock alone: Shift does not swap digits and navigation keys,
// and with Ctrl they are the plain navigation key (Num Lock off) or give nothing (on); Alt
// leaves the navigation key as it is (the BIOS keeps Alt and the keypad for typing a code).
const PcKeyRow kPcKeys[] = {
    key("a", 0x04, U'a', U'A', pc(0x1E61), pc(0x1E41), pc(0x1E01), pc(0x1E00)),
    key("b", 0x05, U'b', U'B', pc(0x3062), pc(0x3042), pc(0x3002), pc(0x3000)),
    key("c", 0x06, U'c', U'C', pc(0x2E63), pc(0x2E43), pc(0x2E03), pc(0x2E00)),
    key("d", 0x07, U'd', U'D', pc(0x2064), pc(0x2044), pc(0x2004), pc(0x2000)),
    key("e", 0x08, U'e', U'E', pc(0x1265), pc(0x1245), pc(0x1205), pc(0x1200)),
    key("f", 0x09, U'f', U'F', pc(0x2166), pc(0x2146), pc(0x2106), pc(0x2100)),
    key("g", 0x0A, U'g', U'G', pc(0x2267), pc(0x2247), pc(0x2207), pc(0x2200)),
    key("h", 0x0B, U'h', U'H', pc(0x2368), pc(0x2348), pc(0x2308), pc(0x2300)),
    key("i", 0x0C, U'i', U'I', pc(0x1769), pc(0x1749), pc(0x1709), pc(0x1700)),
    key("j", 0x0D, U'j', U'J', pc(0x246A), pc(0x244A), pc(0x240A), pc(0x2400)),
    key("k", 0x0E, U'k', U'K', pc(0x256B), pc(0x254B), pc(0x250B), pc(0x2500)),
    key("l", 0x0F, U'l', U'L', pc(0x266C), pc(0x264C), pc(0x260C), pc(0x2600)),
    key("m", 0x10, U'm', U'M', pc(0x326D), pc(0x324D), pc(0x320D), pc(0x3200)),
    key("n", 0x11, U'n', U'N', pc(0x316E), pc(0x314E), pc(0x310E), pc(0x3100)),
    key("o", 0x12, U'o', U'O', pc(0x186F), pc(0x184F), pc(0x180F), pc(0x1800)),
    key("p", 0x13, U'p', U'P', pc(0x1970), pc(0x1950), pc(0x1910), pc(0x1900)),
    key("q", 0x14, U'q', U'Q', pc(0x1071), pc(0x1051), pc(0x1011), pc(0x1000)),
    key("r", 0x15, U'r', U'R', pc(0x1372), pc(0x1352), pc(0x1312), pc(0x1300)),
    key("s", 0x16, U's', U'S', pc(0x1F73), pc(0x1F53), pc(0x1F13), pc(0x1F00)),
    key("t", 0x17, U't', U'T', pc(0x1474), pc(0x1454), pc(0x1414), pc(0x1400)),
    key("u", 0x18, U'u', U'U', pc(0x1675), pc(0x1655), pc(0x1615), pc(0x1600)),
    key("v", 0x19, U'v', U'V', pc(0x2F76), pc(0x2F56), pc(0x2F16), pc(0x2F00)),
    key("w", 0x1A, U'w', U'W', pc(0x1177), pc(0x1157), pc(0x1117), pc(0x1100)),
    key("x", 0x1B, U'x', U'X', pc(0x2D78), pc(0x2D58), pc(0x2D18), pc(0x2D00)),
    key("y", 0x1C, U'y', U'Y', pc(0x1579), pc(0x1559), pc(0x1519), pc(0x1500)),
    key("z", 0x1D, U'z', U'Z', pc(0x2C7A), pc(0x2C5A), pc(0x2C1A), pc(0x2C00)),
    key("1", 0x1E, U'1', U'!', pc(0x0231), pc(0x0221), pc(kNone), pc(0x7800)),
    key("2", 0x1F, U'2', U'@', pc(0x0332), pc(0x0340), pc(0x0300), pc(0x7900)),
    key("3", 0x20, U'3', U'#', pc(0x0433), pc(0x0423), pc(kNone), pc(0x7A00)),
    key("4", 0x21, U'4', U'$', pc(0x0534), pc(0x0524), pc(kNone), pc(0x7B00)),
    key("5", 0x22, U'5', U'%', pc(0x0635), pc(0x0625), pc(kNone), pc(0x7C00)),
    key("6", 0x23, U'6', U'^', pc(0x0736), pc(0x075E), pc(0x071E), pc(0x7D00)),
    key("7", 0x24, U'7', U'&', pc(0x0837), pc(0x0826), pc(kNone), pc(0x7E00)),
    key("8", 0x25, U'8', U'*', pc(0x0938), pc(0x092A), pc(kNone), pc(0x7F00)),
    key("9", 0x26, U'9', U'(', pc(0x0A39), pc(0x0A28), pc(kNone), pc(0x8000)),
    key("0", 0x27, U'0', U')', pc(0x0B30), pc(0x0B29), pc(kNone), pc(0x8100)),
    key("Enter", 0x28, pc(0x1C0D), pc(0x1C0D), pc(0x1C0A), pc(0x1C00)),
    key("Esc", 0x29, pc(0x011B), pc(0x011B), pc(0x011B), pc(0x0100)),
    key("Backspace", 0x2A, pc(0x0E08), pc(0x0E08), pc(0x0E7F), pc(0x0E00)),
    key("Tab", 0x2B, pc(0x0F09), pc(0x0F00), pc(0x9400), pc(0xA500)),
    key("space", 0x2C, U' ', U' ', pc(0x3920), pc(0x3920), pc(0x3920), differs(kNone, 0x3920)),
    key("-", 0x2D, U'-', U'_', pc(0x0C2D), pc(0x0C5F), pc(0x0C1F), differs(kNone, 0x8200)),
    key("=", 0x2E, U'=', U'+', pc(0x0D3D), pc(0x0D2B), pc(kNone), differs(kNone, 0x8300)),
    key("[", 0x2F, U'[', U'{', pc(0x1A5B), pc(0x1A7B), pc(0x1A1B), differs(kNone, 0x1A00)),
    key("]", 0x30, U']', U'}', pc(0x1B5D), pc(0x1B7D), pc(0x1B1D), differs(kNone, 0x1B00)),
    key("\\", 0x31, U'\\', U'|', pc(0x2B5C), pc(0x2B7C), pc(0x2B1C), differs(kNone, 0x2B00)),
    // The ISO boards' key left of Enter (# ~ on a UK board) sends the scan code of \.
    key("ISO #", 0x32, U'#', U'~', pc(0x2B23), pc(0x2B7E), pc(kNone), pc(kNone)),
    key(";", 0x33, U';', U':', pc(0x273B), pc(0x273A), pc(kNone), differs(kNone, 0x2700)),
    key("'", 0x34, U'\'', U'"', pc(0x2827), pc(0x2822), pc(kNone), differs(kNone, 0x2800)),
    key("`", 0x35, U'`', U'~', pc(0x2960), pc(0x297E), pc(kNone), differs(kNone, 0x2900)),
    key(",", 0x36, U',', U'<', pc(0x332C), pc(0x333C), pc(kNone), differs(kNone, 0x3300)),
    key(".", 0x37, U'.', U'>', pc(0x342E), pc(0x343E), pc(kNone), differs(kNone, 0x3400)),
    key("/", 0x38, U'/', U'?', pc(0x352F), pc(0x353F), pc(kNone), differs(kNone, 0x3500)),
    key("F1", 0x3A, pc(0x3B00), pc(0x5400), pc(0x5E00), pc(0x6800)),
    key("F2", 0x3B, pc(0x3C00), pc(0x5500), pc(0x5F00), pc(0x6900)),
    key("F3", 0x3C, pc(0x3D00), pc(0x5600), pc(0x6000), pc(0x6A00)),
    key("F4", 0x3D, pc(0x3E00), pc(0x5700), pc(0x6100), pc(0x6B00)),
    key("F5", 0x3E, pc(0x3F00), pc(0x5800), pc(0x6200), pc(0x6C00)),
    key("F6", 0x3F, pc(0x4000), pc(0x5900), pc(0x6300), pc(0x6D00)),
    key("F7", 0x40, pc(0x4100), pc(0x5A00), pc(0x6400), pc(0x6E00)),
    key("F8", 0x41, pc(0x4200), pc(0x5B00), pc(0x6500), pc(0x6F00)),
    key("F9", 0x42, pc(0x4300), pc(0x5C00), pc(0x6600), pc(0x7000)),
    key("F10", 0x43, pc(0x4400), pc(0x5D00), pc(0x6700), pc(0x7100)),
    key("F11", 0x44, pc(0x8500), pc(0x8700), pc(0x8900), pc(0x8B00)),
    key("F12", 0x45, pc(0x8600), pc(0x8800), pc(0x8A00), pc(0x8C00)),
    // Pause gives no code; Ctrl+Pause is Break, 0 and 0 in the buffer.
    key("Pause", 0x48, pc(kNone), pc(kNone), pc(0x0000), pc(kNone)),
    // The grey block's keys with 00h as their character, as the keypad's give them.
    key("Insert", 0x49, pc(0x5200), pc(0x5200), pc(0x9200), pc(0xA200)),
    key("Home", 0x4A, pc(0x4700), pc(0x4700), pc(0x7700), pc(0x9700)),
    key("Page Up", 0x4B, pc(0x4900), pc(0x4900), pc(0x8400), pc(0x9900)),
    key("Delete", 0x4C, pc(0x5300), pc(0x5300), pc(0x9300), pc(0xA300)),
    key("End", 0x4D, pc(0x4F00), pc(0x4F00), pc(0x7500), pc(0x9F00)),
    key("Page Down", 0x4E, pc(0x5100), pc(0x5100), pc(0x7600), pc(0xA100)),
    key("Right", 0x4F, pc(0x4D00), pc(0x4D00), pc(0x7400), pc(0x9D00)),
    key("Left", 0x50, pc(0x4B00), pc(0x4B00), pc(0x7300), pc(0x9B00)),
    key("Down", 0x51, pc(0x5000), pc(0x5000), pc(0x9100), pc(0xA000)),
    key("Up", 0x52, pc(0x4800), pc(0x4800), pc(0x8D00), pc(0x9800)),
    // The keypad's / and Enter carry E0h as their scan code.
    key("keypad /", 0x54, pc(0xE02F), pc(0xE02F), differs(kNone, 0x9500), differs(kNone, 0xA400)),
    key("keypad *", 0x55, pc(0x372A), pc(0x372A), differs(kNone, 0x9600), differs(kNone, 0x3700)),
    key("keypad -", 0x56, pc(0x4A2D), pc(0x4A2D), differs(kNone, 0x8E00), differs(kNone, 0x4A00)),
    key("keypad +", 0x57, pc(0x4E2B), pc(0x4E2B), differs(kNone, 0x9000), differs(kNone, 0x4E00)),
    key("keypad Enter", 0x58, pc(0xE00D), pc(0xE00D), pc(0xE00A), pc(0xA600)),
    keypad("keypad 1", 0x59,
           {pc(0x4F00), differs(0x4F00, 0x4F31), differs(0x4F00, 0x7500), differs(0x4F00, kNone)},
           {pc(0x4F31), differs(0x4F31, 0x4F00), differs(kNone, 0x7500), pc(kNone)}),
    keypad("keypad 2", 0x5A,
           {pc(0x5000), differs(0x5000, 0x5032), differs(0x5000, 0x9100), differs(0x5000, kNone)},
           {pc(0x5032), differs(0x5032, 0x5000), differs(kNone, 0x9100), pc(kNone)}),
    keypad("keypad 3", 0x5B,
           {pc(0x5100), differs(0x5100, 0x5133), differs(0x5100, 0x7600), differs(0x5100, kNone)},
           {pc(0x5133), differs(0x5133, 0x5100), differs(kNone, 0x7600), pc(kNone)}),
    keypad("keypad 4", 0x5C,
           {pc(0x4B00), differs(0x4B00, 0x4B34), differs(0x4B00, 0x7300), differs(0x4B00, kNone)},
           {pc(0x4B34), differs(0x4B34, 0x4B00), differs(kNone, 0x7300), pc(kNone)}),
    keypad("keypad 5", 0x5D, {pc(kNone), differs(kNone, 0x4C35), differs(kNone, 0x8F00), pc(kNone)},
           {pc(0x4C35), differs(0x4C35, kNone), differs(kNone, 0x8F00), pc(kNone)}),
    keypad("keypad 6", 0x5E,
           {pc(0x4D00), differs(0x4D00, 0x4D36), differs(0x4D00, 0x7400), differs(0x4D00, kNone)},
           {pc(0x4D36), differs(0x4D36, 0x4D00), differs(kNone, 0x7400), pc(kNone)}),
    keypad("keypad 7", 0x5F,
           {pc(0x4700), differs(0x4700, 0x4737), differs(0x4700, 0x7700), differs(0x4700, kNone)},
           {pc(0x4737), differs(0x4737, 0x4700), differs(kNone, 0x7700), pc(kNone)}),
    keypad("keypad 8", 0x60,
           {pc(0x4800), differs(0x4800, 0x4838), differs(0x4800, 0x8D00), differs(0x4800, kNone)},
           {pc(0x4838), differs(0x4838, 0x4800), differs(kNone, 0x8D00), pc(kNone)}),
    keypad("keypad 9", 0x61,
           {pc(0x4900), differs(0x4900, 0x4939), differs(0x4900, 0x8400), differs(0x4900, kNone)},
           {pc(0x4939), differs(0x4939, 0x4900), differs(kNone, 0x8400), pc(kNone)}),
    keypad("keypad 0", 0x62,
           {pc(0x5200), differs(0x5200, 0x5230), differs(0x5200, 0x9200), differs(0x5200, kNone)},
           {pc(0x5230), differs(0x5230, 0x5200), differs(kNone, 0x9200), pc(kNone)}),
    keypad("keypad .", 0x63,
           {pc(0x5300), differs(0x5300, 0x532E), differs(0x5300, 0x9300), differs(0x5300, kNone)},
           {pc(0x532E), differs(0x532E, 0x5300), differs(kNone, 0x9300), pc(kNone)}),
    // The ISO boards' key left of Z (\ | on a UK board): the \ key's codes with scan code 56h.
    key("ISO \\", 0x64, U'\\', U'|', pc(0x565C), pc(0x567C), pc(0x561C), pc(kNone)),
};

KeyCharacters rowCharacters(int usage) {
  for (const auto& row : kPcKeys) {
    if (row.usage == usage) return {row.plain, row.shifted};
  }
  return {};
}

// Each key with no modifier, Shift, Ctrl and the left Alt, under each state of Caps Lock and
// Num Lock: the page and the window give the code of the table. Caps Lock swaps a letter's
// two cases and leaves every other key alone; Num Lock matters to the keypad's digits only.
TEST(PcKeyCodes, EveryMappedKeyGivesThePcKeyboardsCodes) {
  constexpr std::array<const char*, 4> kColumns = {"alone", "Shift", "Ctrl", "Alt"};
  for (const auto& row : kPcKeys) {
    for (unsigned locks = 0; locks < 4; ++locks) {
      const bool caps = (locks & 1U) != 0;
      const bool num = (locks & 2U) != 0;
      for (std::size_t column = 0; column < kColumns.size(); ++column) {
        const Modifiers m{column == 1, column == 2, column == 3, caps, num};
        std::size_t cell = column;
        if (caps && isLetter(row.plain) && column < 2) cell = 1 - column;
        const int expected = (num ? row.numLockOn : row.numLockOff)[cell].code;
        SCOPED_TRACE(std::string(row.name) + " " + kColumns[column] + (caps ? " CapsLock" : "") +
                     (num ? " NumLock" : ""));
        EXPECT_EQ(hex(biosWord(pageCode(rowCharacters, row.usage, m))), hex(expected)) << "page";
        const WindowCode window = windowCode(rowCharacters, row.usage, m);
        if (window.fullScreen) {
          // Alt+Enter is the window's full screen, never a key code.
          EXPECT_TRUE(column == 3 && (row.usage == 0x28 || row.usage == 0x58));
          continue;
        }
        EXPECT_EQ(hex(biosWord(window.code)), hex(expected)) << "window";
      }
    }
  }
}

// A character the layout types beyond ASCII gives the screen font's code (code page 437) with
// the key's scan code; one the font lacks gives '?', as a host name shows it.
TEST(PcKeyCodes, ThePageGivesTheFontsCodeForCharactersBeyondAscii) {
  struct Case {
    const char* name;
    int usage;
    char32_t typed;
    unsigned mods;
    int expected;
  };
  const Case cases[] = {
      {"French e acute (the 2 key)", 0x1F, U'é', 0, 0x0382},
      {"French E acute with Caps Lock", 0x1F, U'É', web::kModCapsLock, 0x0390},
      {"French e grave (the 7 key)", 0x24, U'è', 0, 0x088A},
      {"French c cedilla (the 9 key)", 0x26, U'ç', 0, 0x0A87},
      {"French a grave (the 0 key)", 0x27, U'à', 0, 0x0B85},
      {"German u umlaut", 0x2F, U'ü', 0, 0x1A81},
      {"German U umlaut", 0x2F, U'Ü', web::kModShift, 0x1A9A},
      {"German sharp s", 0x2D, U'ß', 0, 0x0CE1},
      {"German degree sign", 0x35, U'°', web::kModShift, 0x29F8},
      {"Spanish n tilde", 0x33, U'ñ', 0, 0x27A4},
      {"UK pound sign", 0x20, U'£', web::kModShift, 0x049C},
      {"UK not sign", 0x35, U'¬', web::kModShift, 0x29AA},
      {"micro sign", 0x10, U'µ', 0, 0x32E6},
      {"euro sign: not in the font", 0x08, U'€', 0, 0x123F},
      {"section sign: code page 437 has it at 15h only, a control code", 0x20, U'§', 0, 0x043F},
      {"Norwegian o slash: not in the font", 0x33, U'ø', 0, 0x273F},
      {"a control character past ASCII", 0x08, U'\u0085', 0, kNone},
      {"a surrogate, which is no character", 0x08, char32_t{0xD800}, 0, kNone},
      {"a number past the last character", 0x08, char32_t{0x110000}, 0, kNone},
      {"Ctrl with u umlaut: not a letter of the PC's", 0x2F, U'ü', web::kModCtrl, kNone},
      {"Alt with u umlaut", 0x2F, U'ü', web::kModLeftAlt, kNone},
      // Alt and Ctrl take the digit keys by the physical key on the page.
      {"Alt with the e acute key", 0x1F, U'é', web::kModLeftAlt, 0x7900},
      {"Ctrl with the e acute key", 0x1F, U'é', web::kModCtrl, 0x0300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(hex(biosWord(web::keyStroke(c.usage, c.typed, c.mods))), hex(c.expected));
  }
}

}  // namespace
}  // namespace clayvane
