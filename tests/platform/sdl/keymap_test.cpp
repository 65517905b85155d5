// The window's key map without a display: what is the window's own in an SDL key press (the
// key by the layout, the text event that brings a key's character, the fallback character when
// none comes, Alt+Enter for full screen), against the PC key codes written out here. The codes
// of every key, for the window and the page, are checked in tests/platform/web.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/sdl/sdl_keymap.h"

namespace clayvane::sdl {
namespace {

constexpr std::uint16_t kNoMods = KMOD_NONE;
constexpr std::uint16_t kShift = KMOD_LSHIFT;
constexpr std::uint16_t kRightShift = KMOD_RSHIFT;
constexpr std::uint16_t kCtrl = KMOD_LCTRL;
constexpr std::uint16_t kRightCtrl = KMOD_RCTRL;
constexpr std::uint16_t kAlt = KMOD_LALT;
constexpr std::uint16_t kAltGr = KMOD_RALT;
constexpr std::uint16_t kCaps = KMOD_CAPS;
constexpr std::uint16_t kNum = KMOD_NUM;
constexpr std::uint16_t kCapsShift = KMOD_CAPS | KMOD_LSHIFT;
constexpr std::uint16_t kCtrlShift = KMOD_LCTRL | KMOD_LSHIFT;
constexpr std::uint16_t kAltShift = KMOD_LALT | KMOD_LSHIFT;
constexpr std::uint16_t kCtrlAlt = KMOD_LCTRL | KMOD_LALT;

// What one press should mean: the action and, for Stroke and Text, the key code (a character
// with its scan code, or extended: 0 then the scan code).
struct Case {
  const char* name;
  SDL_Scancode scancode;
  SDL_Keycode keycode;
  std::uint16_t mods;
  KeyAction action;
  int code;
  int scan;
  bool extended;
};

std::string describe(KeyAction action) {
  switch (action) {
    case KeyAction::Ignore:
      return "Ignore";
    case KeyAction::Stroke:
      return "Stroke";
    case KeyAction::Text:
      return "Text";
    case KeyAction::ToggleFullscreen:
      return "ToggleFullscreen";
  }
  return "?";
}

template <std::size_t N>
void expectMeanings(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const KeyMeaning meaning = keyMeaning(c.scancode, c.keycode, c.mods);
    EXPECT_EQ(describe(meaning.action), describe(c.action));
    EXPECT_EQ(int{meaning.stroke.code}, c.code);
    EXPECT_EQ(int{meaning.stroke.scan}, c.scan);
    EXPECT_EQ(meaning.stroke.extended, c.extended);
  }
}

constexpr auto kIgnore = KeyAction::Ignore;
constexpr auto kStroke = KeyAction::Stroke;
constexpr auto kText = KeyAction::Text;

// Keys that type a character wait for its text (the host layout's character); until it comes
// their code is the character of the key by the layout, with the physical key's scan code.
TEST(SdlKeyMap, CharacterKeysWaitForTheirTextWithTheLayoutsCharacterAsFallback) {
  const Case cases[] = {
      {"a", SDL_SCANCODE_A, SDLK_a, kNoMods, kText, 97, 0x1E, false},
      {"Shift+a", SDL_SCANCODE_A, SDLK_a, kShift, kText, 65, 0x1E, false},
      {"right Shift+z", SDL_SCANCODE_Z, SDLK_z, kRightShift, kText, 90, 0x2C, false},
      {"Caps Lock a", SDL_SCANCODE_A, SDLK_a, kCaps, kText, 65, 0x1E, false},
      {"Caps Lock Shift+a", SDL_SCANCODE_A, SDLK_a, kCapsShift, kText, 97, 0x1E, false},
      {"Caps Lock 1 (no capital)", SDL_SCANCODE_1, SDLK_1, kCaps, kText, 49, 0x02, false},
      {"1", SDL_SCANCODE_1, SDLK_1, kNoMods, kText, 49, 0x02, false},
      {"Shift+1 (the text brings the !)", SDL_SCANCODE_1, SDLK_1, kShift, kText, 49, 0x02, false},
      {"0", SDL_SCANCODE_0, SDLK_0, kNoMods, kText, 48, 0x0B, false},
      {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, kNoMods, kText, 32, 0x39, false},
      {"minus", SDL_SCANCODE_MINUS, SDLK_MINUS, kNoMods, kText, 45, 0x0C, false},
      {"slash", SDL_SCANCODE_SLASH, SDLK_SLASH, kNoMods, kText, 47, 0x35, false},
      {"tilde key", SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, kNoMods, kText, 96, 0x29, false},
      {"the key left of Z on ISO boards", SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, kNoMods, kText,
       60, 0x56, false},
      // AZERTY: the physical Q key types a; its scan code stays the physical key's.
      {"AZERTY a", SDL_SCANCODE_Q, SDLK_a, kNoMods, kText, 97, 0x10, false},
      // The right Alt is AltGr: it types the layout's third character, never an Alt code.
      {"AltGr+q", SDL_SCANCODE_Q, SDLK_q, kAltGr, kText, 113, 0x10, false},
      // Ctrl with Alt stands for AltGr on some hosts: the text decides.
      {"Ctrl+Alt+e", SDL_SCANCODE_E, SDLK_e, kCtrlAlt, kText, 101, 0x12, false},
  };
  expectMeanings(cases);
}

// Ctrl with a letter gives its control character (the letter by the layout), Ctrl+Break 0, 0;
// Ctrl+C and Ctrl+Break are keys like any other.
TEST(SdlKeyMap, CtrlGivesControlCharacters) {
  const Case cases[] = {
      {"Ctrl+a", SDL_SCANCODE_A, SDLK_a, kCtrl, kStroke, 1, 0x1E, false},
      {"Ctrl+c", SDL_SCANCODE_C, SDLK_c, kCtrl, kStroke, 3, 0x2E, false},
      {"right Ctrl+c", SDL_SCANCODE_C, SDLK_c, kRightCtrl, kStroke, 3, 0x2E, false},
      {"Ctrl+Shift+c", SDL_SCANCODE_C, SDLK_c, kCtrlShift, kStroke, 3, 0x2E, false},
      {"Ctrl+z", SDL_SCANCODE_Z, SDLK_z, kCtrl, kStroke, 26, 0x2C, false},
      {"AZERTY Ctrl+a", SDL_SCANCODE_Q, SDLK_a, kCtrl, kStroke, 1, 0x10, false},
      {"Ctrl+space", SDL_SCANCODE_SPACE, SDLK_SPACE, kCtrl, kStroke, 32, 0x39, false},
      {"Ctrl+2 (NUL)", SDL_SCANCODE_2, SDLK_2, kCtrl, kStroke, 0, 0x03, true},
      {"Ctrl+[", SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, kCtrl, kStroke, 27, 0x1A, false},
      {"Ctrl+backslash", SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, kCtrl, kStroke, 28, 0x2B, false},
      {"Ctrl+]", SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, kCtrl, kStroke, 29, 0x1B, false},
      {"Ctrl+6", SDL_SCANCODE_6, SDLK_6, kCtrl, kStroke, 30, 0x07, false},
      {"Ctrl+minus", SDL_SCANCODE_MINUS, SDLK_MINUS, kCtrl, kStroke, 31, 0x0C, false},
      {"Ctrl+Break", SDL_SCANCODE_PAUSE, SDLK_PAUSE, kCtrl, kStroke, 0, 0x00, true},
      // The layout's own characters count, not those it types with Shift: on AZERTY the 8 key
      // types _ and the key right of P is the dead ^.
      {"AZERTY Ctrl with the _ key", SDL_SCANCODE_8, SDLK_UNDERSCORE, kCtrl, kIgnore, 0, 0, false},
      {"AZERTY Ctrl with the ^ key", SDL_SCANCODE_LEFTBRACKET, SDLK_CARET, kCtrl, kIgnore, 0, 0,
       false},
      {"Ctrl+1 has no code", SDL_SCANCODE_1, SDLK_1, kCtrl, kIgnore, 0, 0, false},
      {"Ctrl+semicolon has no code", SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, kCtrl, kIgnore, 0, 0,
       false},
  };
  expectMeanings(cases);
}

// The left Alt with a letter gives 0 and the key's scan code, with a digit 78h to 81h.
TEST(SdlKeyMap, AltGivesExtendedCodes) {
  const Case cases[] = {
      {"Alt+a", SDL_SCANCODE_A, SDLK_a, kAlt, kStroke, 0, 0x1E, true},
      {"Alt+Shift+a", SDL_SCANCODE_A, SDLK_a, kAltShift, kStroke, 0, 0x1E, true},
      {"Alt+q", SDL_SCANCODE_Q, SDLK_q, kAlt, kStroke, 0, 0x10, true},
      {"Alt+z", SDL_SCANCODE_Z, SDLK_z, kAlt, kStroke, 0, 0x2C, true},
      {"Alt+1", SDL_SCANCODE_1, SDLK_1, kAlt, kStroke, 0, 0x78, true},
      {"Alt+9", SDL_SCANCODE_9, SDLK_9, kAlt, kStroke, 0, 0x80, true},
      {"Alt+0", SDL_SCANCODE_0, SDLK_0, kAlt, kStroke, 0, 0x81, true},
      {"Alt+semicolon has no code", SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, kAlt, kIgnore, 0, 0,
       false},
      {"Alt+space has no code", SDL_SCANCODE_SPACE, SDLK_SPACE, kAlt, kIgnore, 0, 0, false},
  };
  expectMeanings(cases);
}

// Without Num Lock the keypad is the navigation block; with it, it types digits. Its other keys
// always type their character; the divide key carries E0h as its scan code.
TEST(SdlKeyMap, TheKeypadFollowsNumLock) {
  const Case cases[] = {
      {"keypad 7", SDL_SCANCODE_KP_7, SDLK_KP_7, kNoMods, kStroke, 0, 0x47, true},
      {"keypad 8", SDL_SCANCODE_KP_8, SDLK_KP_8, kNoMods, kStroke, 0, 0x48, true},
      {"keypad 9", SDL_SCANCODE_KP_9, SDLK_KP_9, kNoMods, kStroke, 0, 0x49, true},
      {"keypad 4", SDL_SCANCODE_KP_4, SDLK_KP_4, kNoMods, kStroke, 0, 0x4B, true},
      {"keypad 5", SDL_SCANCODE_KP_5, SDLK_KP_5, kNoMods, kIgnore, 0, 0, false},
      {"keypad 6", SDL_SCANCODE_KP_6, SDLK_KP_6, kNoMods, kStroke, 0, 0x4D, true},
      {"keypad 1", SDL_SCANCODE_KP_1, SDLK_KP_1, kNoMods, kStroke, 0, 0x4F, true},
      {"keypad 2", SDL_SCANCODE_KP_2, SDLK_KP_2, kNoMods, kStroke, 0, 0x50, true},
      {"keypad 3", SDL_SCANCODE_KP_3, SDLK_KP_3, kNoMods, kStroke, 0, 0x51, true},
      {"keypad 0", SDL_SCANCODE_KP_0, SDLK_KP_0, kNoMods, kStroke, 0, 0x52, true},
      {"keypad point", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, kNoMods, kStroke, 0, 0x53, true},
      {"Num Lock keypad 7", SDL_SCANCODE_KP_7, SDLK_KP_7, kNum, kText, 55, 0x47, false},
      {"Num Lock keypad 5", SDL_SCANCODE_KP_5, SDLK_KP_5, kNum, kText, 53, 0x4C, false},
      {"Num Lock keypad 0", SDL_SCANCODE_KP_0, SDLK_KP_0, kNum, kText, 48, 0x52, false},
      {"Num Lock keypad point", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, kNum, kText, 46, 0x53,
       false},
      {"keypad plus", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, kNoMods, kText, 43, 0x4E, false},
      {"keypad minus", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, kNoMods, kText, 45, 0x4A, false},
      {"keypad times", SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, kNoMods, kText, 42, 0x37, false},
      {"keypad divide", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, kNoMods, kText, 47, 0xE0, false},
  };
  expectMeanings(cases);
}

// Alt+Enter (either Alt, either Enter) toggles full screen and is never a key code; with Ctrl
// as well it is the Alt+Enter key code.
TEST(SdlKeyMap, AltEnterTogglesFullScreen) {
  constexpr auto kToggle = KeyAction::ToggleFullscreen;
  const Case cases[] = {
      {"Alt+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, kAlt, kToggle, 0, 0, false},
      {"AltGr+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, kAltGr, kToggle, 0, 0, false},
      {"Alt+keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, kAlt, kToggle, 0, 0, false},
      {"Alt+Shift+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, kAltShift, kToggle, 0, 0, false},
      {"Ctrl+Alt+keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, kCtrlAlt, kStroke, 0, 0xA6,
       true},
  };
  expectMeanings(cases);
}

// A key whose character by the layout lies beyond ASCII waits for its text like any other; its
// fallback is the screen font's code (code page 437) for that character. A key whose character
// the font lacks gives no code of its own: its text decides.
TEST(SdlKeyMap, CharactersBeyondAsciiFallBackToTheFontsCode) {
  const Case cases[] = {
      {"French e acute (the 2 key)", SDL_SCANCODE_2, 0xE9, kNoMods, kText, 0x82, 0x03, false},
      {"French Shift+2 (the text brings the 2)", SDL_SCANCODE_2, 0xE9, kShift, kText, 0x82, 0x03,
       false},
      {"French e grave (the 7 key)", SDL_SCANCODE_7, 0xE8, kNoMods, kText, 0x8A, 0x08, false},
      {"French c cedilla (the 9 key)", SDL_SCANCODE_9, 0xE7, kNoMods, kText, 0x87, 0x0A, false},
      {"French a grave (the 0 key)", SDL_SCANCODE_0, 0xE0, kNoMods, kText, 0x85, 0x0B, false},
      {"German sharp s", SDL_SCANCODE_MINUS, 0xDF, kNoMods, kText, 0xE1, 0x0C, false},
      {"German u umlaut", SDL_SCANCODE_LEFTBRACKET, 0xFC, kNoMods, kText, 0x81, 0x1A, false},
      // Only ASCII letters change case here; the text brings the capital.
      {"German u umlaut with Caps Lock", SDL_SCANCODE_LEFTBRACKET, 0xFC, kCaps, kText, 0x81, 0x1A,
       false},
      {"Spanish n tilde", SDL_SCANCODE_SEMICOLON, 0xF1, kNoMods, kText, 0xA4, 0x27, false},
      {"Norwegian o slash (not in the font)", SDL_SCANCODE_SEMICOLON, 0xF8, kNoMods, kIgnore, 0, 0,
       false},
      // The window's digits for Alt and Ctrl are the layout's: the e acute key is none.
      {"Alt with French e acute", SDL_SCANCODE_2, 0xE9, kAlt, kIgnore, 0, 0, false},
      {"Ctrl with French e acute", SDL_SCANCODE_2, 0xE9, kCtrl, kIgnore, 0, 0, false},
      {"AltGr with French e acute", SDL_SCANCODE_2, 0xE9, kAltGr, kText, 0x82, 0x03, false},
  };
  expectMeanings(cases);
}

TEST(SdlKeyMap, KeysWithoutAPcCodeAreIgnored) {
  const Case cases[] = {
      {"Shift alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, kShift, kIgnore, 0, 0, false},
      {"Ctrl alone", SDL_SCANCODE_LCTRL, SDLK_LCTRL, kCtrl, kIgnore, 0, 0, false},
      {"Alt alone", SDL_SCANCODE_LALT, SDLK_LALT, kAlt, kIgnore, 0, 0, false},
      {"Caps Lock", SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, kNoMods, kIgnore, 0, 0, false},
      {"the Windows key", SDL_SCANCODE_LGUI, SDLK_LGUI, kNoMods, kIgnore, 0, 0, false},
      {"Pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, kNoMods, kIgnore, 0, 0, false},
      {"Alt+Pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, kAlt, kIgnore, 0, 0, false},
      {"F13", SDL_SCANCODE_F13, SDLK_F13, kNoMods, kIgnore, 0, 0, false},
      {"a key typing the euro sign (not in the font)", SDL_SCANCODE_E, 0x20AC, kNoMods, kIgnore, 0,
       0, false},
  };
  expectMeanings(cases);
}

// The scan codes the characters of the physical keys carry; keys that type none on the PC have 0.
TEST(SdlKeyMap, PcScanCodesOfCharacterKeys) {
  struct ScanCase {
    SDL_Scancode scancode;
    int scan;
  };
  const ScanCase cases[] = {
      {SDL_SCANCODE_A, 0x1E},
      {SDL_SCANCODE_M, 0x32},
      {SDL_SCANCODE_P, 0x19},
      {SDL_SCANCODE_1, 0x02},
      {SDL_SCANCODE_0, 0x0B},
      {SDL_SCANCODE_EQUALS, 0x0D},
      {SDL_SCANCODE_APOSTROPHE, 0x28},
      {SDL_SCANCODE_NONUSHASH, 0x2B},
      {SDL_SCANCODE_NONUSBACKSLASH, 0x56},
      {SDL_SCANCODE_KP_5, 0x4C},
      {SDL_SCANCODE_KP_DIVIDE, 0xE0},
      {SDL_SCANCODE_RETURN, 0},
      {SDL_SCANCODE_F1, 0},
      {SDL_SCANCODE_LGUI, 0},
      {SDL_SCANCODE_UNKNOWN, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
    EXPECT_EQ(int{pcScanCode(c.scancode)}, c.scan);
  }
}

}  // namespace
}  // namespace clayvane::sdl
