// Text in the 8 x 8 font: glyph placement from the position downward and left to right, only
// the glyph's pixels drawn, the position's advance, clipping, and the font's coverage.
#include <climits>
#include <set>

#include "graphics_fixture.h"
#include "platform/font8x8.h"

namespace clayvane::test {
namespace {

using TextTest = GraphicsTest;

void paintBox(int x1, int y1, int x2, int y2, int colour) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) putpixel(x, y, colour);
  }
}

// Every pixel of the cells of text at (x, y) is the colour where the glyph's bit is set and
// the background elsewhere.
::testing::AssertionResult textAt(int x, int y, std::string_view text, int colour, int background) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Glyph& glyph = fontGlyph(static_cast<unsigned char>(text[i]));
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 8; ++col) {
        const int px = x + static_cast<int>(i) * 8 + col;
        const bool bit = (glyph[static_cast<std::size_t>(row)] >> (7 - col)) & 1;
        if (getpixel(px, y + row) != (bit ? colour : background)) {
          return ::testing::AssertionFailure()
                 << "pixel " << px << "," << y + row << " of '" << text[i] << "'";
        }
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(TextTest, OuttextDrawsOnlyGlyphPixelsAndAdvancesEightPerCharacter) {
  paintBox(0, 0, 100, 30, 1);
  setcolor(14);
  moveto(16, 8);
  outtext("Ab?");
  EXPECT_TRUE(textAt(16, 8, "Ab?", 14, 1));
  EXPECT_EQ(getx(), 40);
  EXPECT_EQ(gety(), 8);
  outtext("x");
  EXPECT_TRUE(textAt(40, 8, "x", 14, 1));
  EXPECT_EQ(getx(), 48);
  // Nothing outside the cells.
  EXPECT_EQ(getpixel(15, 8), 1);
  EXPECT_EQ(getpixel(16, 16), 1);
}

TEST_F(TextTest, OuttextxyLeavesThePosition) {
  moveto(3, 4);
  setcolor(10);
  outtextxy(100, 200, "OK");
  EXPECT_TRUE(textAt(100, 200, "OK", 10, 0));
  EXPECT_EQ(getx(), 3);
  EXPECT_EQ(gety(), 4);
}

TEST_F(TextTest, TextIsClippedAtTheScreenEdges) {
  // 'M' has pixels in its leftmost and top and bottom-most rows in an 8 x 8 VGA font; the
  // checks below need only that the glyph is not blank.
  const Glyph& m = fontGlyph('M');
  auto bit = [&](int col, int row) {
    return ((m[static_cast<std::size_t>(row)] >> (7 - col)) & 1) != 0;
  };
  setcolor(15);
  outtextxy(636, 346, "MM");
  outtextxy(-5, -3, "M");
  PixelSet expected;
  for (int row = 0; row < 8; ++row) {
    for (int col = 0; col < 8; ++col) {
      if (!bit(col, row)) continue;
      if (636 + col < kScreenWidth && 346 + row < kScreenHeight)
        expected.emplace(636 + col, 346 + row);
      if (col >= 5 && row >= 3) expected.emplace(col - 5, row - 3);
    }
  }
  EXPECT_FALSE(expected.empty());
  EXPECT_EQ(litPixels(0), expected) << describe(litPixels(0));
  // The position saturates instead of wrapping far to the right.
  moveto(INT_MAX - 4, 0);
  outtext("AB");
  EXPECT_EQ(getx(), INT_MAX);
}

TEST_F(TextTest, FontCoversThePrintableCharactersWithDistinctGlyphs) {
  EXPECT_EQ(fontGlyph(' '), Glyph{});
  std::set<Glyph> seen;
  for (int code = 33; code <= 126; ++code) {
    const Glyph& glyph = fontGlyph(static_cast<unsigned char>(code));
    EXPECT_NE(glyph, Glyph{}) << code;
    EXPECT_TRUE(seen.insert(glyph).second) << "glyph of " << code << " repeats an earlier one";
  }
  // Shapes that show the rows run top to bottom and bit 7 is the leftmost column.
  const Glyph& underscore = fontGlyph('_');
  EXPECT_EQ(underscore[0], 0);
  EXPECT_NE(underscore[6] | underscore[7], 0);
  const Glyph& bar = fontGlyph('|');
  EXPECT_NE(bar[0] & bar[3] & bar[6], 0);
  const Glyph& open = fontGlyph('[');
  const Glyph& close = fontGlyph(']');
  EXPECT_GT(open[3], close[3]);  // the upright of [ is further left than that of ]
}

}  // namespace
}  // namespace clayvane::test
