// Turning a real into a pixel coordinate: nearest integer, halves away from zero, saturated
// so that far-away points from a shape file never overflow.
#pragma once

namespace clayvane {

// Pixel coordinates are clamped to +-kPixelLimit, which leaves room for the small offsets
// callers add (the axis column, the cursor box) without overflow.
inline constexpr int kPixelLimit = 1 << 30;

int toPixel(double value);

}  // namespace clayvane
