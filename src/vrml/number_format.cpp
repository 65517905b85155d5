// Exact decimal formatting of indices and one-decimal coordinates; the common magnitudes are
// written without the C library.
#include "vrml/number_format.h"

#include <array>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "vrml/vrml_text.h"

namespace clayvane::numberformat {
namespace {

// Writes the digits of value ending just before end; returns where they start.
char* writeDigitsBackwards(char* end, std::uint64_t value) {
  while (value >= 100) {
    const auto pair = static_cast<std::size_t>(value % 100) * 2;
    value /= 100;
    end -= 2;
    std::memcpy(end, kDigitPairs + pair, 2);
  }
  if (value >= 10) {
    end -= 2;
    std::memcpy(end, kDigitPairs + static_cast<std::size_t>(value) * 2, 2);
  } else {
    *--end = static_cast<char>('0' + value);
  }
  return end;
}

// Number of decimal digits of value (1 for 0).
int digitCount(std::uint64_t value) {
  int count = 1;
  while (value >= 10000) {
    value /= 10000;
    count += 4;
  }
  if (value >= 100) {
    count += value >= 1000 ? 3 : 2;
  } else if (value >= 10) {
    count += 1;
  }
  return count;
}

// Copies [begin, end) to out, right-aligned in at least 4 characters.
char* copyPadded(char* out, const char* begin, const char* end) {
  const auto length = static_cast<std::size_t>(end - begin);
  for (std::size_t pad = length; pad < 4; ++pad) *out++ = ' ';
  std::memcpy(out, begin, length);
  return out + length;
}

}  // namespace

char* writeUnsignedGeneral(char* out, std::uint64_t value) {
  char* const end = out + digitCount(value);
  writeDigitsBackwards(end, value);
  return end;
}

char* writeCoordinateGeneral(char* out, double value) {
  const auto bits = doubleBits(value);
  const auto exponentBits = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (exponentBits == 0x7FF && fraction != 0) {
    constexpr std::string_view kNan = "nan";
    return copyPadded(out, kNan.data(), kNan.data() + kNan.size());
  }

  // |value| = mantissa * 2^exponent exactly; tenths = round(|value| * 10), halves up.
  const std::uint64_t mantissa =
      exponentBits == 0 ? fraction : (fraction | (std::uint64_t{1} << 52));
  const int exponent = (exponentBits == 0 ? 1 : exponentBits) - 1075;
  const std::uint64_t scaled = mantissa * 10;  // below 2^57

  if (exponent > 6) {
    // Whole numbers whose tenths pass 64 bits, and the infinities: no half can occur, so the
    // C library's exact text is the rounded value. The program keeps the "C" locale, so the
    // point is '.'.
    std::array<char, kMaxCoordinateChars + 1> buffer;
    const int length = std::snprintf(buffer.data(), buffer.size(), "%.1f", value);
    return copyPadded(out, buffer.data(), buffer.data() + length);
  }

  std::uint64_t tenths = 0;
  if (exponent >= 0) {
    tenths = scaled << exponent;
  } else if (exponent > -58) {
    const int shift = -exponent;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
    tenths = (scaled >> shift) + (rest >= (std::uint64_t{1} << (shift - 1)) ? 1 : 0);
  }
  const bool negative = (bits >> 63) != 0 && value != 0.0;
  const std::uint64_t whole = tenths / 10;
  const int length = digitCount(whole) + 2 + (negative ? 1 : 0);
  for (int pad = length; pad < 4; ++pad) *out++ = ' ';
  if (negative) *out++ = '-';
  char* const end = out + (length - (negative ? 1 : 0));
  end[-1] = static_cast<char>('0' + tenths % 10);
  end[-2] = '.';
  writeDigitsBackwards(end - 2, whole);
  return end;
}

}  // namespace clayvane::numberformat

namespace clayvane {

std::string formatInt(std::int32_t value) {
  std::array<char, numberformat::kMaxIntChars> buffer{};
  char* const end = numberformat::writeInt(buffer.data(), value);
  return std::string(buffer.data(), end);
}

std::string formatCoordinate(double value) {
  std::array<char, numberformat::kMaxCoordinateChars> buffer{};
  char* const end = numberformat::writeCoordinate(buffer.data(), value);
  return std::string(buffer.data(), end);
}

}  // namespace clayvane
