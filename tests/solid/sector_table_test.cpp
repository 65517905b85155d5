// The sector directions: computed without the C library's sine and cosine (whose last bit
// differs between the desktop's and the browser's), yet within two ulps of the true values, exact
// at quarter turns, and the same for every sector count.
#include "solid/sector_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <numbers>

namespace clayvane {
namespace {

TEST(SectorTable, DirectionsAreWithinTwoUlpsForEveryCount) {
  auto table = std::make_unique<SectorTable>();
  for (int n = kMinSolidSegments; n <= kMaxSolidSegments; ++n) {
    prepareSectors(*table, n);
    ASSERT_EQ(table->segments, n);
    for (int k = 0; k < n; ++k) {
      const long double angle = 2.0L * std::numbers::pi_v<long double> * k / n;
      const double c = table->cosines[static_cast<std::size_t>(k)];
      const double s = table->sines[static_cast<std::size_t>(k)];
      // Two ulps (the angle itself is rounded); near zero the absolute error counts.
      const long double ulpC = std::fmax(std::ldexp(std::fabs(c), -51), 0x1p-55);
      const long double ulpS = std::fmax(std::ldexp(std::fabs(s), -51), 0x1p-55);
      ASSERT_LE(std::fabs(c - std::cos(angle)), ulpC) << n << " " << k;
      ASSERT_LE(std::fabs(s - std::sin(angle)), ulpS) << n << " " << k;
    }
  }
}

TEST(SectorTable, QuarterTurnsAreExact) {
  auto table = std::make_unique<SectorTable>();
  for (const int n : {4, 8, 12, 100, 1024}) {
    prepareSectors(*table, n);
    const double expected[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (int q = 0; q < 4; ++q) {
      const auto k = static_cast<std::size_t>(q * n / 4);
      EXPECT_EQ(table->cosines[k], expected[q][0]) << n << " " << q;
      EXPECT_EQ(table->sines[k], expected[q][1]) << n << " " << q;
      // A zero is +0, which an OBJ file writes as "0" rather than "-0".
      for (const double v : {table->cosines[k], table->sines[k]})
        EXPECT_FALSE(v == 0.0 && std::signbit(v)) << n << " " << q;
    }
  }
}

}  // namespace
}  // namespace clayvane
