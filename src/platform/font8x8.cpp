// The 8 x 8 font: glyphs come from a table generated at build time from a console font.
#include "platform/font8x8.h"

namespace clayvane {

namespace fontdata {
extern const std::array<Glyph, 256> kGlyphs;
extern const std::array<char32_t, 256> kCharacters;
}  // namespace fontdata

const Glyph& fontGlyph(unsigned char code) {
  return fontdata::kGlyphs[code];
}

char32_t fontCharacter(unsigned char code) {
  return fontdata::kCharacters[code];
}

}  // namespace clayvane
