// The shortest-number writer used where the C++ library has no floating to_chars: the same text
// as std::to_chars for the numbers of meshes and for doubles of every kind.
#include "solid/shortest_number.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace clayvane {
namespace {

std::string viaLibrary(double value) {
  char text[kMaxShortestChars];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

std::string viaFallback(double value) {
  char text[kMaxShortestChars];
  return std::string(text, writeShortestDouble(text, value));
}

double fromBits(std::uint64_t bits) {
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

TEST(ShortestNumber, EdgeCasesMatchToChars) {
  const double limits[] = {0.0,
                           -0.0,
                           1.0,
                           -1.0,
                           0.1,
                           0.2 + 0.1,
                           100.0,
                           1e15,
                           1e16,
                           1e17,
                           1e21,
                           1e22,
                           1.2345678901234568e+20,
                           123456789012345678.0,
                           1e-5,
                           1.5e-7,
                           0.001,
                           1.2246467991473532e-14,
                           5e-324,
                           2.2250738585072014e-308,
                           std::numeric_limits<double>::max(),
                           std::numeric_limits<double>::lowest(),
                           9007199254740993.0,
                           4503599627370496.5,
                           0.30000000000000004,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()};
  for (const double value : limits) EXPECT_EQ(viaFallback(value), viaLibrary(value)) << value;
}

TEST(ShortestNumber, PowersOfTwoAndTenMatchToChars) {
  // Powers of two have an uneven rounding interval, where the nearest shortest decimal may lie
  // above the value.
  for (int e = -1074; e <= 1023; ++e) {
    const double value = std::ldexp(1.0, e);
    ASSERT_EQ(viaFallback(value), viaLibrary(value)) << e;
  }
  for (int e = -323; e <= 308; ++e) {
    const double value = std::pow(10.0, e);
    ASSERT_EQ(viaFallback(value), viaLibrary(value)) << e;
  }
}

TEST(ShortestNumber, RandomDoublesMatchToChars) {
  std::mt19937_64 random(20261224);
  std::uniform_real_distribution<double> millimetres(-700.0, 700.0);
  for (int i = 0; i < 40000; ++i) {
    const double mesh = millimetres(random);
    ASSERT_EQ(viaFallback(mesh), viaLibrary(mesh));
    // A mesh coordinate: a profile value times a sine or cosine of a sector's angle.
    const double turned = std::round(mesh * 10) / 10 * std::cos(i * 0.0061359231515425647);
    ASSERT_EQ(viaFallback(turned), viaLibrary(turned));
    const double any = fromBits(random());
    if (std::isnan(any)) continue;
    ASSERT_EQ(viaFallback(any), viaLibrary(any)) << std::hexfloat << any;
  }
}

}  // namespace
}  // namespace clayvane
