// The shortest decimal text of a double that reads back exactly, as std::to_chars(first, last,
// value) writes it, for C++ libraries without floating to_chars (the browser toolchain's).
#pragma once

#include <cstddef>

namespace clayvane {

// Room for any double's shortest text: "-2.2250738585072014e-308", 24 characters, is the
// longest (fixed notation is written only where it is no longer than scientific).
inline constexpr std::size_t kMaxShortestChars = 32;

// Writes value at out (room for kMaxShortestChars) and returns the end: the fewest significant
// digits that read back as value (the nearest such), in fixed or scientific notation, whichever
// is shorter (fixed on a tie; a whole number in fixed notation is written exactly).
char* writeShortestDouble(char* out, double value);

}  // namespace clayvane
