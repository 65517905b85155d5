// Lines, rectangles and circles: exact pixel sets, the rounding of ties, clipping of far-away
// and extreme end points, the dotted style, and agreement with a plain reference rasteriser.
#include <climits>
#include <random>

#include "graphics_fixture.h"

namespace clayvane::test {
namespace {

constexpr int kPixelLimit = 1 << 30;  // callers saturate reals to this

// The plain reference: every step of the whole line, the minor coordinate the pixel nearest
// the true line (halves rounded up), kept only where it is on the screen.
PixelSet referenceLine(long long x1, long long y1, long long x2, long long y2,
                       unsigned pattern = 0xFFFF) {
  PixelSet pixels;
  const long long dx = x2 - x1;
  const long long dy = y2 - y1;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const long long n = std::max(std::llabs(dx), std::llabs(dy));
  for (long long k = 0; k <= n; ++k) {
    if (!((pattern >> (15 - (k % 16))) & 1)) continue;
    long long x = 0;
    long long y = 0;
    const auto nearest = [&](long long from, long long delta) {
      if (n == 0) return from;
      // floor(from + delta * k / n + 1/2)
      const long long num = 2 * delta * k + n;
      long long q = num / (2 * n);
      if (num % (2 * n) != 0 && num < 0) --q;
      return from + q;
    };
    if (xMajor) {
      x = x1 + (dx < 0 ? -k : k);
      y = nearest(y1, dy);
    } else {
      y = y1 + (dy < 0 ? -k : k);
      x = nearest(x1, dx);
    }
    if (x >= 0 && x < kScreenWidth && y >= 0 && y < kScreenHeight) pixels.emplace(x, y);
  }
  return pixels;
}

using LinesTest = GraphicsTest;

struct LineCase {
  const char* name;
  int x1, y1, x2, y2;
  PixelSet expected;
};

TEST_F(LinesTest, LinesSetExactlyTheirPixelsWithBothEndPoints) {
  const std::vector<LineCase> cases{
      {"single point", 5, 5, 5, 5, {{5, 5}}},
      {"horizontal", 2, 3, 6, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
      {"horizontal reversed", 6, 3, 2, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
      {"vertical", 4, 1, 4, 4, {{4, 1}, {4, 2}, {4, 3}, {4, 4}}},
      {"diagonal up", 0, 3, 3, 0, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
      // Ties (the true line halfway between two rows) go to the larger coordinate, in
      // either drawing direction.
      {"tie x-major", 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {"tie x-major reversed", 4, 2, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {"tie y-major", 4, 9, 5, 11, {{4, 9}, {5, 10}, {5, 11}}},
      {"tie y-major reversed", 5, 11, 4, 9, {{4, 9}, {5, 10}, {5, 11}}},
      {"tie falling", 5, 9, 4, 11, {{5, 9}, {5, 10}, {4, 11}}},
      {"shallow", 6, 6, 1, 8, {{6, 6}, {5, 6}, {4, 7}, {3, 7}, {2, 8}, {1, 8}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cleardevice();
    line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(litPixels(0), c.expected) << describe(litPixels(0));
  }
}

TEST_F(LinesTest, LineDrawsInTheColourAndLinetoMovesThePosition) {
  setcolor(12);
  moveto(10, 10);
  line(0, 0, 3, 0);
  EXPECT_EQ(getx(), 10);
  EXPECT_EQ(gety(), 10);
  EXPECT_EQ(getpixel(3, 0), 12);
  lineto(10, 13);
  EXPECT_EQ(getx(), 10);
  EXPECT_EQ(gety(), 13);
  EXPECT_EQ(litPixels(0),
            (PixelSet{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {10, 10}, {10, 11}, {10, 12}, {10, 13}}));
  // The position moves even when the segment is wholly off the screen.
  lineto(-5000, 100000);
  EXPECT_EQ(getx(), -5000);
  EXPECT_EQ(gety(), 100000);
}

TEST_F(LinesTest, RectangleDrawsFourEdgesWithCornersInAnyCornerOrder) {
  for (const auto& [x1, y1, x2, y2] :
       std::vector<std::array<int, 4>>{{2, 3, 5, 6}, {5, 6, 2, 3}, {5, 3, 2, 6}}) {
    cleardevice();
    rectangle(x1, y1, x2, y2);
    PixelSet expected;
    for (int x = 2; x <= 5; ++x) expected.insert({{x, 3}, {x, 6}});
    for (int y = 3; y <= 6; ++y) expected.insert({{2, y}, {5, y}});
    EXPECT_EQ(litPixels(0), expected) << describe(litPixels(0));
  }
}

TEST_F(LinesTest, CircleOfRadiusThreeIsASymmetricRingAndLeavesThePositionAtTheCentre) {
  setcolor(14);
  circle(100, 50, 3);
  // Rows -3..3 around the centre: x offsets {-1,0,1} at +-3, {-2,2} at +-2, {-3,3} at -1..1.
  PixelSet expected;
  for (int d : {-1, 0, 1})
    expected.insert({{100 + d, 47}, {100 + d, 53}, {97, 50 + d}, {103, 50 + d}});
  expected.insert({{98, 48}, {102, 48}, {98, 52}, {102, 52}});
  EXPECT_EQ(litPixels(0), expected) << describe(litPixels(0));
  EXPECT_EQ(getpixel(100, 47), 14);
  EXPECT_EQ(getx(), 100);
  EXPECT_EQ(gety(), 50);
}

TEST_F(LinesTest, CirclesAreClippedAtTheEdgesAndDrawnSolidInAnyLineStyle) {
  setlinestyle(1, 0, 1);
  circle(0, 349, 3);
  EXPECT_EQ(litPixels(0), (PixelSet{{0, 346}, {1, 346}, {2, 347}, {3, 348}, {3, 349}}));
  cleardevice();
  circle(-10, -10, 3);
  circle(1000000, 5, 3);
  EXPECT_TRUE(litPixels(0).empty());
  // A huge circle through the screen: only the visible arc, the pixels nearest the true ring.
  cleardevice();
  setlinestyle(0, 0, 1);
  const int r = 1'000'000'000;
  circle(320, 100 + r, r);
  for (int x = 0; x < kScreenWidth; ++x) EXPECT_EQ(getpixel(x, 100), 15) << x;
  EXPECT_EQ(litPixels(0).size(), 640u);
}

TEST_F(LinesTest, DottedStyleRepeatsTwoOnTwoOffFromEachLinesFirstPixel) {
  setlinestyle(1, 0, 1);
  line(10, 0, 19, 0);
  line(19, 2, 10, 2);
  rectangle(0, 10, 5, 15);
  PixelSet expected{{10, 0}, {11, 0}, {14, 0}, {15, 0}, {18, 0}, {19, 0},
                    {19, 2}, {18, 2}, {15, 2}, {14, 2}, {11, 2}, {10, 2}};
  // The rectangle's edges run left to right and top to bottom from (0, 10).
  for (int d : {0, 1, 4, 5}) expected.insert({{d, 10}, {d, 15}, {0, 10 + d}, {5, 10 + d}});
  EXPECT_EQ(litPixels(0), expected) << describe(litPixels(0));
  setlinestyle(0, 0, 1);
  cleardevice();
  line(0, 0, 7, 0);
  EXPECT_EQ(litPixels(0).size(), 8u);
}

TEST_F(LinesTest, FarAwayEndPointsDrawOnlyTheVisiblePartOfTheTrueSegment) {
  struct FarCase {
    const char* name;
    int x1, y1, x2, y2;
  };
  const std::vector<FarCase> cases{
      {"to the limit up right", 320, 175, kPixelLimit, -kPixelLimit},
      {"to the limit down left", 320, 175, -kPixelLimit, kPixelLimit},
      {"shallow to the limit", 320, 175, kPixelLimit, 175 + kPixelLimit / 1000},
      {"int extremes", 320, 175, INT_MAX, INT_MIN},
      {"int extremes reversed", INT_MIN, INT_MAX, 320, 175},
      {"corner to corner of the int range", INT_MIN, INT_MIN, INT_MAX, INT_MAX},
      {"across the screen from far away", INT_MIN, 100, INT_MAX, 101},
      {"steep across", 300, INT_MIN, 301, INT_MAX},
      {"wholly off the screen", INT_MIN, INT_MIN, INT_MIN + 5, INT_MAX},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cleardevice();
    line(c.x1, c.y1, c.x2, c.y2);
    const PixelSet lit = litPixels(0);
    // The visible part: the true segment, sampled where it crosses each screen row or column.
    PixelSet expected;
    const long double dx = static_cast<long double>(c.x2) - c.x1;
    const long double dy = static_cast<long double>(c.y2) - c.y1;
    if (std::abs(dx) >= std::abs(dy)) {
      for (int x = 0; x < kScreenWidth; ++x) {
        const long double t = (x - static_cast<long double>(c.x1)) / dx;
        if (t < 0 || t > 1) continue;
        const long double y = std::floor(c.y1 + t * dy + 0.5L);
        if (y >= 0 && y < kScreenHeight) expected.emplace(x, static_cast<int>(y));
      }
    } else {
      for (int y = 0; y < kScreenHeight; ++y) {
        const long double t = (y - static_cast<long double>(c.y1)) / dy;
        if (t < 0 || t > 1) continue;
        const long double x = std::floor(c.x1 + t * dx + 0.5L);
        if (x >= 0 && x < kScreenWidth) expected.emplace(static_cast<int>(x), y);
      }
    }
    EXPECT_EQ(lit, expected) << describe(lit);
  }
}

TEST_F(LinesTest, FarSegmentFromTheCentreReachesTheCorner) {
  line(320, 175, kPixelLimit, -kPixelLimit);
  // A 45-degree line from the centre up and to the right leaves the screen at the top row.
  for (int k = 0; k <= 175; ++k) EXPECT_EQ(getpixel(320 + k, 175 - k), 15) << k;
  EXPECT_EQ(litPixels(0).size(), 176u);
}

TEST_F(LinesTest, ClippedLinesMatchTheReferenceOverRandomSegments) {
  std::mt19937 random(20240611);
  std::uniform_int_distribution<int> coordinate(-700, 1300);
  const std::array<unsigned, 2> patterns{0xFFFF, 0xCCCC};
  for (int i = 0; i < 3000; ++i) {
    const int x1 = coordinate(random);
    const int y1 = coordinate(random) - 300;
    const int x2 = coordinate(random);
    const int y2 = coordinate(random) - 300;
    const unsigned pattern = patterns[static_cast<std::size_t>(i % 2)];
    setlinestyle(pattern == 0xFFFF ? 0 : 1, 0, 1);
    cleardevice();
    line(x1, y1, x2, y2);
    const PixelSet expected = referenceLine(x1, y1, x2, y2, pattern);
    ASSERT_TRUE(exactlyLit(0, expected))
        << describe(litPixels(0)) << " instead of " << describe(expected) << " for line (" << x1
        << "," << y1 << ")-(" << x2 << "," << y2 << ") pattern " << std::hex << pattern;
  }
}

TEST_F(LinesTest, DrawingGoesToTheActivePageOnly) {
  setactivepage(1);
  line(0, 0, 10, 0);
  EXPECT_EQ(pagePixel(1, 5, 0), 15);
  EXPECT_EQ(pagePixel(0, 5, 0), 0);
}

}  // namespace
}  // namespace clayvane::test
