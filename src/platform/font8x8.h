// The 8 x 8 bitmap font of the text operations: one byte per glyph row, bit 7 leftmost.
#pragma once

#include <array>
#include <cstdint>

namespace clayvane {

using Glyph = std::array<std::uint8_t, 8>;
const Glyph& fontGlyph(unsigned char code);

}  // namespace clayvane
