// The 8 x 8 font: glyphs come from a table generated at build time from a console font.
#include "platform/font8x8.h"

namespace clayvane {

namespace fontdata {
extern const std::array<Glyph, 256> kGlyphs;
}  // namespace fontdata

const Glyph& fontGlyph(unsigned char code) {
  return fontdata::kGlyphs[code];
}

}  // namespace clayvane
