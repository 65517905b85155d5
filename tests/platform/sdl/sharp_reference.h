// The picture a sharp-bilinear scale makes of a 640 x 350 page, for the tests to compare with.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace clayvane::wintest {

inline constexpr int kPageWidth = 640;
inline constexpr int kPageHeight = 350;

// Each page pixel repeated to the smallest whole multiples of the page at least width x height,
// then that image filtered linearly down to width x height (each pixel's centre placed in it).
// pagePixel gives colour numbers, colours their 0xRRGGBB. Row-major R, G, B levels.
std::vector<std::array<double, 3>> sharpBilinearPicture(
    int width, int height, const std::array<std::uint32_t, 16>& colours,
    const std::function<int(int, int)>& pagePixel);

}  // namespace clayvane::wintest
