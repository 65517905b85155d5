// The window's picture scale against the plain reference, at sizes that cover whole multiples,
// fractions, the smallest window and odd sizes, and its tap tables at their edges. No display
// is needed, so these run in every build (the sanitizers included).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/picture/sharp_scale.h"
#include "sharp_reference.h"

namespace clayvane::picture {
namespace {

constexpr std::array<std::uint32_t, 16> kColours{
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// A page with every colour next to every other: one-pixel stripes, a checkerboard and blocks.
int testPixel(int x, int y) {
  if (y < 100) return (x * 7 + y) % 16;
  if (y < 200) return ((x / 3 + y / 2) % 2) * 15;
  return (x / 40 + (y / 50) * 3) % 16;
}

TEST(SharpScale, MatchesTheReferenceWithinTwoLevels) {
  struct Size {
    int width, height;
  };
  const Size sizes[] = {{640, 350}, {1280, 700}, {1280, 960},  {960, 720}, {600, 450},
                        {320, 240}, {641, 351},  {1333, 1000}, {1, 1},     {2000, 1500}};
  Page page{};
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      page[static_cast<std::size_t>(y * kScreenWidth + x)] =
          static_cast<std::uint8_t>(testPixel(x, y));
  std::array<std::uint32_t, 16> palette{};
  for (std::size_t i = 0; i < palette.size(); ++i) palette[i] = 0xFF000000u | kColours[i];

  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    SharpScaler scaler;
    scaler.resize(size.width, size.height);
    ASSERT_EQ(scaler.width(), size.width);
    ASSERT_EQ(scaler.height(), size.height);
    // Rows with room after them, which the scale must leave alone.
    const int pitchPixels = size.width + 3;
    std::vector<std::uint32_t> out(static_cast<std::size_t>(pitchPixels * size.height),
                                   0x12345678u);
    scaler.scale(page, palette, out.data(), pitchPixels * 4);
    const auto reference =
        wintest::sharpBilinearPicture(size.width, size.height, kColours, testPixel);
    int failures = 0;
    for (int y = 0; y < size.height && failures < 5; ++y) {
      for (int x = 0; x < pitchPixels && failures < 5; ++x) {
        const std::uint32_t got = out[static_cast<std::size_t>(y * pitchPixels + x)];
        if (x >= size.width) {
          if (got != 0x12345678u) ++failures, ADD_FAILURE() << "wrote past row " << y;
          continue;
        }
        const auto& want = reference[static_cast<std::size_t>(y * size.width + x)];
        bool near = got >> 24 == 0xFF;
        for (int c = 0; c < 3; ++c)
          near = near && std::abs(static_cast<double>((got >> (16 - 8 * c)) & 0xFF) -
                                  want[static_cast<std::size_t>(c)]) <= 2.0;
        if (!near) {
          ++failures;
          ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << got << std::dec
                        << ", expected about " << want[0] << ", " << want[1] << ", " << want[2];
        }
      }
    }
  }
}

TEST(SharpScale, TapsStayInsideThePageAndWholeMultiplesAreSharp) {
  struct Case {
    int source, target;
    bool sharp;  // every tap one source pixel
  };
  const Case cases[] = {{640, 640, true},  {640, 1280, true}, {350, 1050, true},
                        {640, 960, false}, {350, 960, false}, {640, 600, false},
                        {350, 1, false},   {640, 5000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.source) + " to " + std::to_string(c.target));
    const auto taps = scaleTaps(c.source, c.target);
    ASSERT_EQ(taps.size(), static_cast<std::size_t>(c.target));
    bool allSharp = true;
    for (const auto& tap : taps) {
      EXPECT_GE(tap.first, 0);
      EXPECT_LT(tap.second, c.source);
      EXPECT_TRUE(tap.second == tap.first || tap.second == tap.first + 1);
      EXPECT_GE(tap.weight, 0);
      EXPECT_LE(tap.weight, 256);
      allSharp = allSharp && tap.weight == 0;
    }
    EXPECT_EQ(allSharp, c.sharp);
    if (c.target == 1) continue;  // one pixel blends the middle two
    // The picture's first and last pixels show the page's first and last.
    EXPECT_EQ(taps.front().first, 0);
    EXPECT_EQ(taps.back().weight == 0 ? taps.back().first : taps.back().second, c.source - 1);
  }
}

}  // namespace
}  // namespace clayvane::picture
