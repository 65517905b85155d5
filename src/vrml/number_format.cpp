// Exact, allocation-free decimal formatting of indices and one-decimal coordinates.
#include "vrml/number_format.h"

#include <array>
#include <bit>
#include <cstring>
#include <string>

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

// The decimal digits of mantissa * 2^shift, exactly, for the magnitudes whose tenths do not
// fit 64 bits. Writes backwards ending before end; returns where the digits start.
char* writeBigDigitsBackwards(char* end, std::uint64_t mantissa, int shift) {
  // mantissa < 2^57 and shift <= 971 (the largest double): at most 1028 bits.
  constexpr std::size_t kLimbs = 34;
  std::array<std::uint32_t, kLimbs> limbs{};
  const auto word = static_cast<std::size_t>(shift / 32);
  const int bit = shift % 32;
  const std::uint64_t low = mantissa << bit;
  const std::uint64_t high = bit == 0 ? 0 : mantissa >> (64 - bit);
  limbs[word] = static_cast<std::uint32_t>(low);
  limbs[word + 1] = static_cast<std::uint32_t>(low >> 32);
  limbs[word + 2] = static_cast<std::uint32_t>(high);

  std::size_t used = word + 3;
  while (used > 0 && limbs[used - 1] == 0) --used;
  while (used > 0) {
    // Divide by 10^9 and write the remainder as nine digits (the last chunk without zeros).
    std::uint64_t remainder = 0;
    for (std::size_t i = used; i-- > 0;) {
      const std::uint64_t current = (remainder << 32) | limbs[i];
      limbs[i] = static_cast<std::uint32_t>(current / 1000000000U);
      remainder = current % 1000000000U;
    }
    while (used > 0 && limbs[used - 1] == 0) --used;
    if (used == 0) return writeDigitsBackwards(end, remainder);
    for (int i = 0; i < 9; ++i) {
      *--end = static_cast<char>('0' + remainder % 10);
      remainder /= 10;
    }
  }
  return end;
}

}  // namespace

char* writeUnsignedGeneral(char* out, std::uint64_t value) {
  char* const end = out + digitCount(value);
  writeDigitsBackwards(end, value);
  return end;
}

char* writeCoordinateGeneral(char* out, double value) {
  const auto bits = doubleBits(value);
  const bool signBit = (bits >> 63) != 0;
  const auto exponentBits = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const bool negative = signBit && value != 0.0;

  if (exponentBits == 0x7FF) {
    const char* text = fraction != 0 ? "nan" : (signBit ? "-inf" : "inf");
    return copyPadded(out, text, text + std::strlen(text));
  }

  // |value| = mantissa * 2^exponent exactly; tenths = round(|value| * 10), halves up.
  const std::uint64_t mantissa =
      exponentBits == 0 ? fraction : (fraction | (std::uint64_t{1} << 52));
  const int exponent = (exponentBits == 0 ? 1 : exponentBits) - 1075;
  const std::uint64_t scaled = mantissa * 10;  // below 2^57

  if (exponent > 6) {
    // Tenths of 2^63 and more are whole: exact big-integer digits, then the point before the
    // last digit.
    std::array<char, kMaxCoordinateChars> buffer{};
    char* const end = buffer.data() + buffer.size();
    char* begin = writeBigDigitsBackwards(end - 1, scaled, exponent);
    end[-1] = end[-2];
    end[-2] = '.';
    if (negative) *--begin = '-';
    return copyPadded(out, begin, end);
  }

  std::uint64_t tenths = 0;
  if (exponent >= 0) {
    tenths = scaled << exponent;
  } else if (exponent > -58) {
    const int shift = -exponent;
    const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
    tenths = (scaled >> shift) + (rest >= (std::uint64_t{1} << (shift - 1)) ? 1 : 0);
  }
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
