// The 8 x 8 bitmap font of the text operations: one byte per glyph row, bit 7 leftmost, and
// the Unicode character each code shows.
#pragma once

#include <array>
#include <cstdint>

namespace clayvane {

using Glyph = std::array<std::uint8_t, 8>;
const Glyph& fontGlyph(unsigned char code);
// The character the code's glyph shows; 0 for a code the font has no glyph for.
char32_t fontCharacter(unsigned char code);

}  // namespace clayvane
