// Reals to pixels: halves away from zero, saturation, NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geometry/pixel_round.h"

namespace clayvane {
namespace {

// Checks the conversion of doubles to pixel numbers on a table of edge cases.
TEST(ToPixel, RoundsHalvesAwayFromZeroAndSaturates) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    int expected;
  };
  // The values just below 0.5 and 1.5 must round down; adding 0.5 to 0.49999999999999994 and
  // truncating would give 1, because the sum itself rounds up to 1.0.
  const Case cases[] = {
      {0.0, 0},
      {-0.0, 0},
      {0.5, 1},
      {-0.5, -1},
      {2.5, 3},
      {-2.5, -3},
      {319.5, 320},
      {1.4999999999999998, 1},
      {0.49999999999999994, 0},
      {-173.50000000000003, -174},
      {1e300, kPixelLimit},
      {-1e300, -kPixelLimit},
      {inf, kPixelLimit},
      {-inf, -kPixelLimit},
      {std::numeric_limits<double>::quiet_NaN(), 0},
      {static_cast<double>(kPixelLimit) - 0.4, kPixelLimit},
  };
  for (const Case& c : cases) EXPECT_EQ(toPixel(c.value), c.expected) << c.value;
}

}  // namespace
}  // namespace clayvane
