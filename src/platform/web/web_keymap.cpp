// Browser keys to PC key codes, as the window gives them: the page names the physical key by
// its USB HID usage, which is the shared table's key, and gives the character the layout types
// with Shift and Caps Lock applied.
#include "platform/web/web_keymap.h"

#include "platform/hid_keys.h"

namespace clayvane::web {

std::optional<KeyStroke> keyStroke(int usage, char32_t typed, unsigned mods) {
  const hid::PcModifiers modifiers{
      .shift = (mods & kModShift) != 0,
      .ctrl = (mods & kModCtrl) != 0,
      .alt = (mods & kModLeftAlt) != 0,
      .capsLock = (mods & kModCapsLock) != 0,
      .numLock = (mods & kModNumLock) != 0,
  };
  const hid::PcKey key = hid::pcKey(usage, {typed, hid::LayoutCharacter::Typed}, modifiers);
  if (key.kind == hid::PcKeyKind::None) return std::nullopt;
  return key.stroke;
}

}  // namespace clayvane::web
