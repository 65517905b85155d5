// Decimal writers behind formatInt and formatCoordinate that write straight into a char buffer,
// so the world's text is built without allocating per number.
#pragma once

#include <cstddef>
#include <cstdint>

namespace clayvane::numberformat {

// Room for any 32-bit integer.
inline constexpr std::size_t kMaxIntChars = 11;
// Room for any finite double with one decimal: sign, 309 digits, point, digit.
inline constexpr std::size_t kMaxCoordinateChars = 320;

// Writes value in plain decimal at out and returns the end of what was written.
char* writeInt(char* out, std::int32_t value);

// Writes value rounded to one decimal (halves away from zero on the exact binary value),
// "-" for any negative value, right-aligned in at least 4 characters. NaN is written "nan"
// and the infinities "inf" and "-inf" (they never arise from a profile of finite reals).
char* writeCoordinate(char* out, double value);

}  // namespace clayvane::numberformat
