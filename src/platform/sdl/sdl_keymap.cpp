// Host keys to PC key codes. SDL's scan codes are USB HID usages, so the physical key goes to
// the shared table as it is; the key code is the layout's own character of the key, before
// Shift. Keys that type a character take it from the text event that follows (the host
// layout's); Alt+Enter stays the window's, for full screen.
#include "platform/sdl/sdl_keymap.h"

#include "platform/hid_keys.h"

namespace clayvane::sdl {

std::uint8_t pcScanCode(SDL_Scancode scancode) {
  return hid::pcScanCode(static_cast<int>(scancode));
}

KeyMeaning keyMeaning(SDL_Scancode scancode, SDL_Keycode keycode, std::uint16_t mods) {
  const bool isEnter = scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
  const bool ctrl = (mods & KMOD_CTRL) != 0;
  if (isEnter && (mods & KMOD_ALT) != 0 && !ctrl) return {KeyAction::ToggleFullscreen, {}};

  // Key codes of keys without a character are their scan code with a flag bit.
  const bool hasCharacter = keycode > 0 && (keycode & SDLK_SCANCODE_MASK) == 0;
  const hid::LayoutKey layout{hasCharacter ? static_cast<char32_t>(keycode) : U'\0',
                              hid::LayoutCharacter::Unshifted};
  const hid::PcModifiers modifiers{
      .shift = (mods & KMOD_SHIFT) != 0,
      .ctrl = ctrl,
      .alt = (mods & KMOD_LALT) != 0,  // the right Alt is AltGr on many layouts
      .capsLock = (mods & KMOD_CAPS) != 0,
      .numLock = (mods & KMOD_NUM) != 0,
  };
  const hid::PcKey key = hid::pcKey(static_cast<int>(scancode), layout, modifiers);
  switch (key.kind) {
    case hid::PcKeyKind::Code:
      return {KeyAction::Stroke, key.stroke};
    case hid::PcKeyKind::Character:
      return {KeyAction::Text, key.stroke};
    case hid::PcKeyKind::None:
      break;
  }
  return {};
}

}  // namespace clayvane::sdl
