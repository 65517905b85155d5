// Filled polygons and flood fills: edges included, the 8 x 8 pattern (0 bits paint colour 0),
// even-odd insides of concave shapes, far-away corners, and 4-connected spreading that does
// not leak through a diagonal gap or stop at pixels that already have the fill colour.
#include <climits>

#include "graphics_fixture.h"

namespace clayvane::test {
namespace {

using FillTest = GraphicsTest;

void paintPage(int colour) {
  setfillstyle(kSolidFill, colour);
  const std::array<Point, 4> screen{{{0, 0}, {639, 0}, {639, 349}, {0, 349}}};
  const int drawing = getcolor();
  setcolor(colour);
  fillpoly(screen);
  setcolor(drawing);
}

TEST_F(FillTest, FillpolyFillsTheInsideAndDrawsTheOutlineInTheDrawingColour) {
  setcolor(15);
  setfillstyle(kSolidFill, 1);
  const std::array<Point, 4> corners{{{10, 10}, {20, 10}, {20, 15}, {10, 15}}};
  fillpoly(corners);
  for (int y = 8; y <= 17; ++y) {
    for (int x = 8; x <= 22; ++x) {
      const bool inside = x > 10 && x < 20 && y > 10 && y < 15;
      const bool edge = !inside && x >= 10 && x <= 20 && y >= 10 && y <= 15;
      EXPECT_EQ(getpixel(x, y), inside ? 1 : edge ? 15 : 0) << x << "," << y;
    }
  }
  EXPECT_EQ(litPixels(0).size(), 11u * 6u);
}

TEST_F(FillTest, PatternBitsChooseTheFillColourAndClearBitsPaintColourZero) {
  paintPage(9);
  const FillPattern pattern{0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0xF1};
  setfillpattern(pattern, 4);
  setcolor(4);
  const std::array<Point, 4> corners{{{100, 100}, {140, 100}, {140, 130}, {100, 130}}};
  fillpoly(corners);
  for (int y = 101; y < 130; ++y) {
    for (int x = 101; x < 140; ++x) {
      const bool bit = (pattern[static_cast<std::size_t>(y % 8)] >> (7 - x % 8)) & 1;
      ASSERT_EQ(getpixel(x, y), bit ? 4 : 0) << x << "," << y;
    }
  }
  EXPECT_EQ(getpixel(99, 100), 9);
  EXPECT_EQ(getpixel(100, 100), 4);
  FillPattern read{};
  getfillpattern(read);
  EXPECT_EQ(read, pattern);
}

TEST_F(FillTest, EmptyFillPaintsColourZeroWhateverTheColourGiven) {
  paintPage(9);
  setfillstyle(kEmptyFill, 12);
  setcolor(14);
  const std::array<Point, 4> corners{{{5, 5}, {9, 5}, {9, 9}, {5, 9}}};
  fillpoly(corners);
  EXPECT_EQ(getpixel(7, 7), 0);
  EXPECT_EQ(getpixel(5, 5), 14);
  EXPECT_EQ(getpixel(4, 7), 9);
}

TEST_F(FillTest, ConcaveAndSlantedPolygonsFillOnlyTheirInside) {
  setcolor(15);
  setfillstyle(kSolidFill, 2);
  const std::array<Point, 8> notch{
      {{0, 0}, {10, 0}, {10, 10}, {7, 10}, {7, 3}, {3, 3}, {3, 10}, {0, 10}}};
  fillpoly(notch);
  for (int y = 0; y <= 12; ++y) {
    for (int x = 0; x <= 12; ++x) {
      const bool inShape = x <= 10 && y <= 10 && !(x > 3 && x < 7 && y > 3);
      EXPECT_EQ(getpixel(x, y) != 0, inShape) << x << "," << y;
    }
  }
  cleardevice();
  const std::array<Point, 3> triangle{{{100, 100}, {108, 100}, {100, 108}}};
  fillpoly(triangle);
  for (int y = 98; y <= 110; ++y) {
    for (int x = 98; x <= 110; ++x) {
      const bool inShape = x >= 100 && y >= 100 && (x - 100) + (y - 100) <= 8;
      EXPECT_EQ(getpixel(x, y) != 0, inShape) << x << "," << y;
    }
  }
  EXPECT_EQ(getpixel(102, 102), 2);
}

TEST_F(FillTest, FarAwayCornersAreClippedAndStillFill) {
  setcolor(15);
  setfillstyle(kSolidFill, 3);
  const int far = 1 << 30;
  const std::array<Point, 4> huge{{{-far, -far}, {far, -far}, {far, far}, {-far, far}}};
  fillpoly(huge);
  const Page& page = pageData(0);
  EXPECT_TRUE(std::all_of(page.begin(), page.end(), [](std::uint8_t c) { return c == 3; }));
  // Corners at the ends of the int range: the screen lies deep inside this triangle.
  cleardevice();
  const std::array<Point, 3> extreme{{{320, INT_MIN}, {INT_MAX, INT_MAX}, {INT_MIN, INT_MAX}}};
  fillpoly(extreme);
  EXPECT_TRUE(std::all_of(page.begin(), page.end(), [](std::uint8_t c) { return c == 3; }));
  cleardevice();
  // A thin sliver from far left to far right through rows 100 and 101 only.
  const std::array<Point, 4> sliver{
      {{INT_MIN, 100}, {INT_MAX, 100}, {INT_MAX, 101}, {INT_MIN, 101}}};
  fillpoly(sliver);
  PixelSet expected;
  for (int x = 0; x < kScreenWidth; ++x) expected.insert({{x, 100}, {x, 101}});
  EXPECT_TRUE(exactlyLit(0, expected));
}

TEST_F(FillTest, FloodFillDoesNotLeakThroughADiagonalGap) {
  // A diagonal line closes the corner triangle for a 4-connected fill.
  setcolor(15);
  line(0, 5, 5, 0);
  setfillstyle(kSolidFill, 2);
  floodfill(1, 1, 15);
  for (int y = 0; y <= 8; ++y) {
    for (int x = 0; x <= 8; ++x) {
      const int expected = x + y < 5 ? 2 : x + y == 5 && x <= 5 ? 15 : 0;
      EXPECT_EQ(getpixel(x, y), expected) << x << "," << y;
    }
  }
  EXPECT_EQ(getpixel(639, 349), 0);
}

TEST_F(FillTest, FloodFillReplacesEveryColourButTheBorderAndSpreadsToTheScreenEdges) {
  // A checkerboard of 2 and 3 inside a white frame: a fill in colour 2 must not stop at the
  // pixels that are already 2.
  setcolor(15);
  rectangle(10, 10, 30, 20);
  for (int y = 11; y < 20; ++y) {
    for (int x = 11; x < 30; ++x) putpixel(x, y, (x + y) % 2 == 0 ? 2 : 3);
  }
  setfillstyle(kSolidFill, 2);
  floodfill(15, 15, 15);
  for (int y = 10; y <= 20; ++y) {
    for (int x = 10; x <= 30; ++x) {
      const bool edge = x == 10 || x == 30 || y == 10 || y == 20;
      ASSERT_EQ(getpixel(x, y), edge ? 15 : 2) << x << "," << y;
    }
  }
  EXPECT_EQ(litPixels(0).size(), 21u * 11u);

  // Unbounded, the fill reaches every edge of the screen and nothing else breaks.
  setfillstyle(kSolidFill, 5);
  floodfill(0, 0, 15);
  EXPECT_EQ(getpixel(639, 349), 5);
  EXPECT_EQ(getpixel(639, 0), 5);
  EXPECT_EQ(getpixel(15, 15), 2);
}

TEST_F(FillTest, FloodFillWithAPatternPaintsColourZeroForClearBits) {
  paintPage(9);
  setcolor(15);
  rectangle(0, 0, 20, 20);
  setfillpattern({0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00}, 4);
  floodfill(5, 5, 15);
  for (int y = 1; y < 20; ++y) EXPECT_EQ(getpixel(10, y), y % 2 == 0 ? 4 : 0) << y;
  EXPECT_EQ(getpixel(21, 5), 9);
}

TEST_F(FillTest, FloodFillFromABorderPixelOrOffTheScreenChangesNothing) {
  setcolor(15);
  line(0, 10, 639, 10);
  const std::uint64_t before = pageVersion(0);
  setfillstyle(kSolidFill, 2);
  floodfill(5, 10, 15);
  floodfill(-1, 5, 15);
  floodfill(640, 5, 15);
  floodfill(5, 350, 15);
  EXPECT_EQ(litPixels(0).size(), 640u);
  EXPECT_EQ(pageVersion(0), before);
}

}  // namespace
}  // namespace clayvane::test
