// Exact conversion between doubles and the 6-byte reals of shape files.
#include "shapefile/real48.h"

#include <cmath>
#include <cstddef>

namespace clayvane {
namespace {

constexpr int kBias = 129;
constexpr int kFractionBits = 39;
constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << kFractionBits;
constexpr std::uint64_t kFractionMask = kHiddenBit - 1;
constexpr std::uint8_t kSignBit = 0x80;

Real48 pack(bool negative, int exponent, std::uint64_t fraction) {
  Real48 bytes{};
  bytes[0] = static_cast<std::uint8_t>(exponent);
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    bytes[i] = static_cast<std::uint8_t>(fraction & 0xFF);
    fraction >>= 8;
  }
  if (negative) bytes[5] |= kSignBit;
  return bytes;
}

}  // namespace

double decodeReal48(const Real48& bytes) {
  if (bytes[0] == 0) return 0.0;
  std::uint64_t fraction = bytes[5] & 0x7F;
  for (std::size_t i = 4; i >= 1; --i) fraction = (fraction << 8) | bytes[i];
  // A 40-bit integer times a power of two: exact in a double.
  const double magnitude =
      std::ldexp(static_cast<double>(kHiddenBit | fraction), bytes[0] - kBias - kFractionBits);
  return (bytes[5] & kSignBit) != 0 ? -magnitude : magnitude;
}

Real48 encodeReal48(double value) {
  if (std::isnan(value) || value == 0.0) return Real48{};
  const bool negative = std::signbit(value);
  if (std::isinf(value)) return pack(negative, 255, kFractionMask);

  // |value| = mantissa * 2^(binaryExponent - 53) with the mantissa in [2^52, 2^53).
  int binaryExponent = 0;
  const double fraction = std::frexp(std::fabs(value), &binaryExponent);
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));

  // Below 2^-128 the nearest Real48 is 0 or 2^-128, decided on the value itself: rounding the
  // fraction first would carry values just under 2^-129 up to the tie.
  int exponent = binaryExponent + kBias - 1;
  if (exponent == 0) return pack(negative, 1, 0);  // [2^-129, 2^-128)
  if (exponent < 0) return Real48{};

  // Keep 40 of the 53 bits, rounding to nearest with ties to even.
  constexpr int dropped = 53 - (kFractionBits + 1);
  constexpr std::uint64_t half = std::uint64_t{1} << (dropped - 1);
  std::uint64_t kept = mantissa >> dropped;
  const std::uint64_t rest = mantissa & ((std::uint64_t{1} << dropped) - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  if (kept == (kHiddenBit << 1)) {
    kept = kHiddenBit;
    ++exponent;
  }

  if (exponent > 255) return pack(negative, 255, kFractionMask);
  return pack(negative, exponent, kept & kFractionMask);
}

}  // namespace clayvane
