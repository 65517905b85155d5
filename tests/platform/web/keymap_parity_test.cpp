// The browser's key map against the window's: for every key of a US keyboard and each
// combination of Shift, Ctrl, the left Alt, Caps Lock and Num Lock, the browser backend gives
// the PC key code the window gives (the window's character, for keys that type one, is the
// one its layout types). Alt+Enter, which the window keeps for full screen, is left out.
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "platform/sdl/sdl_keymap.h"
#include "platform/web/web_keymap.h"

namespace clayvane {
namespace {

// The characters a US layout types on a key (by USB HID usage, which SDL's scan codes are),
// without and with Shift; 0 for keys that type none.
struct UsKey {
  char plain = 0;
  char shifted = 0;
};

UsKey usKey(int usage) {
  if (usage >= 4 && usage <= 29) {
    const char c = static_cast<char>('a' + usage - 4);
    return {c, static_cast<char>(c - 'a' + 'A')};
  }
  static constexpr std::string_view kDigits = "1234567890", kShiftedDigits = "!@#$%^&*()";
  if (usage >= 30 && usage <= 39)
    return {kDigits[static_cast<std::size_t>(usage - 30)],
            kShiftedDigits[static_cast<std::size_t>(usage - 30)]};
  switch (usage) {
    case 44:
      return {' ', ' '};
    case 45:
      return {'-', '_'};
    case 46:
      return {'=', '+'};
    case 47:
      return {'[', '{'};
    case 48:
      return {']', '}'};
    case 49:
      return {'\\', '|'};
    case 51:
      return {';', ':'};
    case 52:
      return {'\'', '"'};
    case 53:
      return {'`', '~'};
    case 54:
      return {',', '<'};
    case 55:
      return {'.', '>'};
    case 56:
      return {'/', '?'};
    default:
      return {};
  }
}

// What the browser's KeyboardEvent.key gives as a character on a US layout (0 for none).
char browserCharacter(int usage, bool shift, bool caps, bool numLock) {
  if (usage >= 84 && usage <= 99 && usage != 88) {
    static constexpr std::string_view kKeypad = "/*-+?1234567890.";
    const bool digitOrPoint = usage >= 89;
    if (digitOrPoint && !numLock) return 0;  // Home, End, the arrows...
    return kKeypad[static_cast<std::size_t>(usage - 84)];
  }
  const UsKey key = usKey(usage);
  if (key.plain == 0) return 0;
  const bool letter = key.plain >= 'a' && key.plain <= 'z';
  return (letter ? shift != caps : shift) ? key.shifted : key.plain;
}

SDL_Keycode sdlKeycode(int usage) {
  const UsKey key = usKey(usage);
  if (key.plain != 0) return key.plain;
  return SDL_SCANCODE_TO_KEYCODE(static_cast<SDL_Scancode>(usage));
}

std::string describe(std::optional<KeyStroke> s) {
  if (!s) return "none";
  return std::string(s->extended ? "0," : "") + std::to_string(s->extended ? s->scan : s->code) +
         " scan " + std::to_string(s->scan);
}

TEST(WebKeymapParity, EveryKeyAndModifierGivesTheWindowsCode) {
  constexpr std::array<int, 5> kSdlMods = {KMOD_LSHIFT, KMOD_LCTRL, KMOD_LALT, KMOD_CAPS, KMOD_NUM};
  constexpr std::array<unsigned, 5> kWebMods = {web::kModShift, web::kModCtrl, web::kModLeftAlt,
                                                web::kModCapsLock, web::kModNumLock};
  int compared = 0;
  for (int usage = 4; usage <= 99; ++usage) {
    if (usage == 50 || usage == 57 || usage == 83) continue;  // not on a US layout, locks
    for (unsigned combo = 0; combo < (1U << kSdlMods.size()); ++combo) {
      std::uint16_t sdlMods = 0;
      unsigned webMods = 0;
      for (std::size_t i = 0; i < kSdlMods.size(); ++i) {
        if ((combo & (1U << i)) == 0) continue;
        sdlMods = static_cast<std::uint16_t>(sdlMods | kSdlMods[i]);
        webMods |= kWebMods[i];
      }
      const auto scancode = static_cast<SDL_Scancode>(usage);
      const sdl::KeyMeaning window = sdl::keyMeaning(scancode, sdlKeycode(usage), sdlMods);
      if (window.action == sdl::KeyAction::ToggleFullscreen) continue;
      const bool shift = (webMods & web::kModShift) != 0;
      const bool caps = (webMods & web::kModCapsLock) != 0;
      const bool num = (webMods & web::kModNumLock) != 0;
      const char typed = browserCharacter(usage, shift, caps, num);
      std::optional<KeyStroke> expected;
      if (window.action == sdl::KeyAction::Stroke) expected = window.stroke;
      if (window.action == sdl::KeyAction::Text)  // the text event's character
        expected = KeyStroke{static_cast<std::uint8_t>(typed), window.stroke.scan, false};
      const auto got = web::keyStroke(usage, static_cast<char32_t>(typed), webMods);
      const bool same = got.has_value() == expected.has_value() &&
                        (!got || (got->code == expected->code && got->scan == expected->scan &&
                                  got->extended == expected->extended));
      EXPECT_TRUE(same) << "usage " << usage << " modifiers " << combo << ": window "
                        << describe(expected) << ", browser " << describe(got);
      ++compared;
    }
  }
  EXPECT_GT(compared, 2000);
}

}  // namespace
}  // namespace clayvane
