// The reference picture of the sharp-bilinear scale, computed the plain way: the repeated
// image is built in full, then sampled bilinearly in floating point.
#include "sharp_reference.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace clayvane::wintest {

std::vector<std::array<double, 3>> sharpBilinearPicture(
    int width, int height, const std::array<std::uint32_t, 16>& colours,
    const std::function<int(int, int)>& pagePixel) {
  // The page repeated to the smallest whole multiples at least the picture's size.
  const int factorX = (width + kPageWidth - 1) / kPageWidth;
  const int factorY = (height + kPageHeight - 1) / kPageHeight;
  const int wide = factorX * kPageWidth;
  const int tall = factorY * kPageHeight;
  std::vector<int> repeated(static_cast<std::size_t>(wide) * static_cast<std::size_t>(tall));
  for (int y = 0; y < tall; ++y)
    for (int x = 0; x < wide; ++x)
      repeated[static_cast<std::size_t>(y) * static_cast<std::size_t>(wide) +
               static_cast<std::size_t>(x)] = pagePixel(x / factorX, y / factorY);
  const auto channelAt = [&](int x, int y, int c) {
    const int colour = repeated[static_cast<std::size_t>(y) * static_cast<std::size_t>(wide) +
                                static_cast<std::size_t>(x)];
    return static_cast<double>((colours[static_cast<std::size_t>(colour)] >> (16 - 8 * c)) & 0xFF);
  };
  // Then filtered linearly: each picture pixel's centre placed in the repeated image.
  const auto position = [](int i, int from, int to, int& low, int& high, double& share) {
    const double u = std::clamp((i + 0.5) * from / to - 0.5, 0.0, from - 1.0);
    low = static_cast<int>(std::floor(u));
    high = std::min(low + 1, from - 1);
    share = u - low;
  };
  std::vector<std::array<double, 3>> result(static_cast<std::size_t>(width) *
                                            static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    int y0 = 0, y1 = 0;
    double fy = 0;
    position(y, tall, height, y0, y1, fy);
    for (int x = 0; x < width; ++x) {
      int x0 = 0, x1 = 0;
      double fx = 0;
      position(x, wide, width, x0, x1, fx);
      auto& out = result[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(x)];
      for (int c = 0; c < 3; ++c) {
        const double top = channelAt(x0, y0, c) * (1 - fx) + channelAt(x1, y0, c) * fx;
        const double bottom = channelAt(x0, y1, c) * (1 - fx) + channelAt(x1, y1, c) * fx;
        out[static_cast<std::size_t>(c)] = top * (1 - fy) + bottom * fy;
      }
    }
  }
  return result;
}

}  // namespace clayvane::wintest
