// The shortest-number writer used where the C++ library has no floating to_chars: byte for byte
// the text of std::to_chars for edge values, for the numbers of meshes and for doubles and
// floats of every bit pattern.
#include "solid/shortest_number.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <system_error>

namespace clayvane {
namespace {

std::string viaLibrary(double value) {
  char text[kMaxShortestChars];
  const auto result = std::to_chars(text, text + sizeof text, value);
  // The room the header promises is enough for the library too.
  EXPECT_EQ(result.ec, std::errc{}) << std::hexfloat << value;
  return std::string(text, result.ptr);
}

std::string viaWriter(double value) {
  char text[kMaxShortestChars];
  return std::string(text, writeShortestDouble(text, value));
}

double fromBits(std::uint64_t bits) {
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

float fromBits(std::uint32_t bits) {
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Stops at the first difference, naming the value's bits.
#define ASSERT_SAME_TEXT(value)                  \
  ASSERT_EQ(viaWriter(value), viaLibrary(value)) \
      << std::hexfloat << (value) << " = " << std::defaultfloat << (value)

TEST(ShortestNumber, EdgeValuesMatchToChars) {
  using limits = std::numeric_limits<double>;
  const double values[] = {
      // Zeros, infinities, not-a-number, the ends of the range and the denormals.
      0.0, -0.0, limits::infinity(), -limits::infinity(), limits::quiet_NaN(), -limits::quiet_NaN(),
      limits::max(), limits::lowest(), limits::min(), -limits::min(), limits::denorm_min(),
      -limits::denorm_min(), 2.225073858507201e-308, 1e-310, 4.9406564584124654e-320,
      limits::epsilon(),
      // Short decimals, both signs.
      1.0, -1.0, 0.1, -0.1, 0.2 + 0.1, 100.0, 0.5, 2.5, 12.5, 1.2246467991473532e-14,
      // Fixed against scientific: where the shorter form changes, and ties in length (fixed wins).
      1e-4, 1e-5, 1.5e-4, 1.5e-5, 1.25e-6, 1e4, 1e5, 12e5, 123e6, 1.5e7, 1234567e3, 1e15, 1e16,
      1e17, 1e21, 1e22, 1e23, 1e100, 1e-100, 1.5e-99, 1.5e100,
      // Whole numbers past 2^53, whose exact digits are not the shortest digits and zeros.
      9007199254740992.0, 9007199254740993.0, 9007199254740994.0, 4503599627370496.5,
      123456789012345678.0, 123456789012345680.0, 1.2345678901234568e+20, 1152921504606846976.0,
      18446744073709551616.0, 18446744073709549568.0, 36893488147419103232.0, 9.999999999999999e21,
      1.2345678901234567e21,
      // Seventeen digits.
      0.30000000000000004, 1.0000000000000002, 0.9999999999999999, 2.718281828459045,
      3.141592653589793};
  for (const double value : values) ASSERT_SAME_TEXT(value);
}

TEST(ShortestNumber, PowersAndTheirNeighboursMatchToChars) {
  // Powers of two have an uneven rounding interval, where the nearest shortest decimal may lie
  // above the value; powers of ten and their neighbours sit where the digit count changes.
  for (int e = -1074; e <= 1023; ++e) {
    const double value = std::ldexp(1.0, e);
    ASSERT_SAME_TEXT(value);
    ASSERT_SAME_TEXT(std::nextafter(value, 0.0));
    ASSERT_SAME_TEXT(-std::nextafter(value, HUGE_VAL));
  }
  for (int e = -323; e <= 308; ++e) {
    const double value = std::pow(10.0, e);
    ASSERT_SAME_TEXT(value);
    ASSERT_SAME_TEXT(std::nextafter(value, 0.0));
    ASSERT_SAME_TEXT(std::nextafter(value, HUGE_VAL));
  }
}

TEST(ShortestNumber, MeshNumbersMatchToChars) {
  std::mt19937_64 random(20261224);
  std::uniform_real_distribution<double> millimetres(-700.0, 700.0);
  std::uniform_int_distribution<int> tenths(-7000, 7000);
  std::uniform_int_distribution<int> places(0, 9);
  for (int i = 0; i < 100000; ++i) {
    const double mesh = millimetres(random);
    ASSERT_SAME_TEXT(mesh);
    // A mesh coordinate: a profile value times a sine or cosine of a sector's angle.
    const double turned = tenths(random) / 10.0 * std::cos(i * 0.0061359231515425647);
    ASSERT_SAME_TEXT(turned);
    // A short decimal: few digits, fixed or scientific by where the point falls.
    const double decimal = tenths(random) * std::pow(10.0, places(random) - 6);
    ASSERT_SAME_TEXT(decimal);
  }
}

TEST(ShortestNumber, WholeNumbersPast2To53MatchToChars) {
  // Between 2^53 and 10^22 fixed notation can win, and the exact digits are written.
  std::mt19937_64 random(53);
  std::uniform_real_distribution<double> power(53.0, 73.1);
  for (int i = 0; i < 100000; ++i) {
    const double value = std::round(std::exp2(power(random)));
    ASSERT_SAME_TEXT(value);
  }
}

TEST(ShortestNumber, RandomBitPatternsMatchToChars) {
  std::mt19937_64 random(20261225);
  for (int i = 0; i < 300000; ++i) {
    const double any = fromBits(static_cast<std::uint64_t>(random()));
    if (!std::isnan(any)) {
      ASSERT_SAME_TEXT(any);
    }
    // A float's bit pattern widened exactly: at most 24 significant bits, a narrower range.
    const float single = fromBits(static_cast<std::uint32_t>(random()));
    if (!std::isnan(single)) {
      ASSERT_SAME_TEXT(static_cast<double>(single));
    }
  }
}

}  // namespace
}  // namespace clayvane
