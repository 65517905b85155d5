// Decimal writers behind formatInt and formatCoordinate that write straight into a char buffer,
// so the world's text is built without allocating per number. The common small magnitudes are
// handled inline; everything else goes through the exact general writers.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace clayvane::numberformat {

// Room for any 32-bit integer.
inline constexpr std::size_t kMaxIntChars = 11;
// Room for any finite double with one decimal: sign, 309 digits, point, digit.
inline constexpr std::size_t kMaxCoordinateChars = 320;

inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The bits of a double; std::bit_cast where the C++ library has it (the browser toolchain's
// does not).
inline std::uint64_t doubleBits(double value) {
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<std::uint64_t>(value);
#else
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
#endif
}

// The general writers; see writeInt and writeCoordinate.
char* writeUnsignedGeneral(char* out, std::uint64_t value);
char* writeCoordinateGeneral(char* out, double value);

// Writes value (below 10000) without leading zeros and returns the end.
inline char* writeSmall(char* out, unsigned value) {
  if (value < 10) {
    *out = static_cast<char>('0' + value);
    return out + 1;
  }
  if (value < 100) {
    std::memcpy(out, kDigitPairs + 2 * value, 2);
    return out + 2;
  }
  if (value < 1000) {
    out[0] = static_cast<char>('0' + value / 100);
    std::memcpy(out + 1, kDigitPairs + 2 * (value % 100), 2);
    return out + 3;
  }
  std::memcpy(out, kDigitPairs + 2 * (value / 100), 2);
  std::memcpy(out + 2, kDigitPairs + 2 * (value % 100), 2);
  return out + 4;
}

// Writes value in plain decimal at out and returns the end of what was written.
inline char* writeInt(char* out, std::int32_t value) {
  if (value < 0) {
    *out++ = '-';
    return writeUnsignedGeneral(out, 0U - static_cast<std::uint32_t>(value));
  }
  if (value < 10000) return writeSmall(out, static_cast<unsigned>(value));
  return writeUnsignedGeneral(out, static_cast<std::uint32_t>(value));
}

// Writes value rounded to one decimal (halves away from zero on the exact binary value),
// "-" for any negative value, right-aligned in at least 4 characters. NaN is written "nan"
// and the infinities "inf" and "-inf" (they never arise from a profile of finite reals).
inline char* writeCoordinate(char* out, double value) {
  const auto bits = doubleBits(value);
  const auto exponentBits = static_cast<int>((bits >> 52) & 0x7FF);
  // Magnitudes of 1024 and more, infinities and NaN.
  if (exponentBits >= 1023 + 10) return writeCoordinateGeneral(out, value);

  // |value| = mantissa * 2^-shift with shift >= 43; tenths = round(|value| * 10), halves up.
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint64_t mantissa =
      exponentBits == 0 ? fraction : (fraction | (std::uint64_t{1} << 52));
  const int shift = 1075 - (exponentBits == 0 ? 1 : exponentBits);
  std::uint64_t tenths = 0;
  if (shift < 58) {
    const std::uint64_t scaled = mantissa * 10;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
    tenths = (scaled >> shift) + (rest >= (std::uint64_t{1} << (shift - 1)) ? 1 : 0);
  }
  const auto whole = static_cast<unsigned>(tenths / 10);
  const bool negative = (bits >> 63) != 0 && value != 0.0;
  if (negative) {
    *out++ = '-';
  } else if (whole < 10) {
    *out++ = ' ';
  }
  out = writeSmall(out, whole);
  out[0] = '.';
  out[1] = static_cast<char>('0' + tenths % 10);
  return out + 2;
}

}  // namespace clayvane::numberformat
