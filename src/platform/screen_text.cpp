// Host texts as font codes: the characters are decoded as UTF-8 and looked up in the font's
// table of the characters its codes show.
#include "platform/screen_text.h"

#include "platform/font8x8.h"
#include "text/characters.h"

namespace clayvane {

namespace {

char fontCodeOf(const TextCharacter& character) {
  if (!character.valid || character.code == 0) return kMissingCharacter;
  if (character.code < 0x80) {
    const auto code = static_cast<unsigned char>(character.code);
    return fontCharacter(code) == character.code ? static_cast<char>(code) : kMissingCharacter;
  }
  for (unsigned code = 0x7F; code <= 0xFF; ++code) {
    if (fontCharacter(static_cast<unsigned char>(code)) == character.code) {
      return static_cast<char>(code);
    }
  }
  return kMissingCharacter;
}

}  // namespace

std::string screenText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const TextCharacter character = characterAt(text, at);
    shown.push_back(fontCodeOf(character));
    at += character.length;
  }
  return shown;
}

}  // namespace clayvane
