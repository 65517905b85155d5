// Real to pixel: nearest integer, halves away from zero, saturated at +-kPixelLimit.
#include "geometry/pixel_round.h"

#include <cmath>

namespace clayvane {

int toPixel(double value) {
  if (std::isnan(value)) return 0;
  constexpr double limit = kPixelLimit;
  if (value >= limit) return kPixelLimit;
  if (value <= -limit) return -kPixelLimit;
  return static_cast<int>(std::round(value));
}

}  // namespace clayvane
