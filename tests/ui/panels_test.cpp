// Panels, sunken frames and text placement on the cell grid, checked pixel by pixel.
#include "ui/panels.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/font8x8.h"
#include "platform/graphics.h"
#include "screen_fixture.h"

namespace clayvane {
namespace {

using test::pixel;
using test::rectIs;
using test::textIs;

// Draws panels, frames, centred text and menu items on a VGA page and compares the resulting
// pixels with expected colours. Each test starts from a page filled with colour 7, which the
// fixture paints with putpixel alone, so the background does not depend on the drawing code under
// test. Tests that draw several cases repaint that background first where an earlier case could
// hide a stray pixel. Text positions follow a grid of 8 by 8 cells numbered from 1, so a cell
// index turns into pixels as (index - 1) * 8.
constexpr int kBackground = 7;

class PanelsTest : public test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    resetGraphics();
    initgraph(kVgaDriver, kVgaMedMode, "");
    bar(0, 0, getmaxx(), getmaxy());
  }
  void TearDown() override {
    ScreenTest::TearDown();
    resetGraphics();
  }
  // A background of its own colour, so untouched pixels show, drawn with the surface alone.
  static void bar(int x1, int y1, int x2, int y2) {
    // Both ends are inclusive, so bar(0, 0, 100, 100) paints 101 by 101 pixels.
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) putpixel(x, y, kBackground);
  }
};

struct PanelCase {
  int frameStyle;
  int top;     // colour of the top edge and the left edge
  int bottom;  // colour of the bottom edge and the right edge
};

TEST_F(PanelsTest, PanelFillsAndFramesByStyle) {
  constexpr int x1 = 10, y1 = 20, x2 = 50, y2 = 40, fill = 4;
  // Styles 0 and -3 leave the edges in the fill colour, so there is no visible frame. Style 2 is
  // the case whose two edge colours differ, and so the one that shows which edge owns a corner.
  const PanelCase cases[] = {
      {0, fill, fill}, {-3, fill, fill}, {1, 15, 15}, {2, 15, 8}, {3, 15, 15}};
  for (const PanelCase& c : cases) {
    SCOPED_TRACE("frame style " + std::to_string(c.frameStyle));
    bar(0, 0, 100, 100);
    // Colour 9 is neither the fill nor an edge colour, so reading it back shows that drawPanel
    // restores the caller's colour.
    setcolor(9);
    drawPanel(x1, y1, x2, y2, fill, c.frameStyle);
    EXPECT_EQ(getcolor(), 9);
    EXPECT_TRUE(rectIs(x1 + 1, y1 + 1, x2 - 1, y2 - 1, fill));
    // Top and left edges up to the corners the raised frame does not repaint.
    EXPECT_TRUE(rectIs(x1, y1, x2 - 1, y1, c.top));
    // With style 2 the pixels (50, 20) and (10, 40) must be 8, so the top check ends at x = 49 and
    // the left check at y = 39.
    EXPECT_TRUE(rectIs(x1, y1, x1, y2 - 1, c.top));
    // Bottom and right edges, their shared corners included.
    EXPECT_TRUE(rectIs(x1, y2, x2, y2, c.bottom));
    EXPECT_TRUE(rectIs(x2, y1, x2, y2, c.bottom));
    // Nothing outside the panel.
    EXPECT_TRUE(rectIs(x1 - 1, y1 - 1, x2 + 1, y1 - 1, kBackground));
    EXPECT_TRUE(rectIs(x1 - 1, y2 + 1, x2 + 1, y2 + 1, kBackground));
    EXPECT_TRUE(rectIs(x1 - 1, y1, x1 - 1, y2, kBackground));
    EXPECT_TRUE(rectIs(x2 + 1, y1, x2 + 1, y2, kBackground));
  }
}

TEST_F(PanelsTest, SunkenFrameIsDarkAboveAndLightBelow) {
  setcolor(12);
  drawSunkenFrame(100, 50, 140, 61);
  EXPECT_EQ(getcolor(), 12);
  // The dark edges stop one pixel short, at x = 139 and y = 60, because the corners (140, 50) and
  // (100, 61) belong to the white edges.
  EXPECT_TRUE(rectIs(100, 50, 139, 50, 8));
  EXPECT_TRUE(rectIs(100, 50, 100, 60, 8));
  EXPECT_TRUE(rectIs(100, 61, 140, 61, 15));
  EXPECT_TRUE(rectIs(140, 50, 140, 61, 15));
  EXPECT_TRUE(rectIs(101, 51, 139, 60, kBackground));  // unfilled
  EXPECT_TRUE(rectIs(99, 49, 141, 49, kBackground));
  EXPECT_TRUE(rectIs(99, 62, 141, 62, kBackground));
}

TEST_F(PanelsTest, MoveToCellPlacesTopLeftOfTheCell) {
  struct Case {
    int column, row, x, y;
  };
  // Column 29 gives (29 - 1) * 8 = 224 and row 7 gives 48. Cell 0 is not clamped and lands at -8,
  // off the screen.
  const Case cases[] = {{1, 1, 0, 0}, {80, 44, 632, 344}, {29, 7, 224, 48}, {0, 0, -8, -8}};
  for (const Case& c : cases) {
    moveToCell(c.column, c.row);
    EXPECT_EQ(getx(), c.x) << c.column << "," << c.row;
    EXPECT_EQ(gety(), c.y) << c.column << "," << c.row;
  }
}

TEST_F(PanelsTest, CenterTextStartsOneCellLeftOfCentre) {
  setcolor(14);
  // 22 characters give column (80 - 22) / 2 = 29, hence x = 224. They are 176 pixels wide, so the
  // text ends before x = 400, where the pen must stay.
  centerText(7, "CHANGE DRIVE/DIRECTORY");
  EXPECT_TRUE(textIs(224, 48, "CHANGE DRIVE/DIRECTORY", 14, kBackground));
  EXPECT_TRUE(rectIs(0, 48, 223, 55, kBackground));
  EXPECT_TRUE(rectIs(400, 48, 639, 55, kBackground));
  EXPECT_EQ(getx(), 400);

  const std::string odd = "ABC";  // (80 - 3) div 2 = column 38
  centerText(20, odd);
  EXPECT_TRUE(textIs(296, 152, odd, 14, kBackground));

  // The widest text here gives (80 - 78) / 2 = column 1, the left edge of the screen.
  const std::string wide(78, 'W');
  centerText(30, wide);
  EXPECT_TRUE(textIs(0, 232, wide, 14, kBackground));
}

TEST_F(PanelsTest, CenterTextOfNothingOnlyMoves) {
  // Length 0 gives column 40, so x = 39 * 8 = 312, and row 12 gives y = 88.
  centerText(12, "");
  EXPECT_EQ(getx(), 312);
  EXPECT_EQ(gety(), 88);
  EXPECT_TRUE(rectIs(0, 0, getmaxx(), getmaxy(), kBackground));
}

TEST_F(PanelsTest, MenuItemsBreakAfterElevenCharacters) {
  struct Case {
    const char* name;
    std::string_view items;
    int item, width;
    const char* first;   // on the item's row
    const char* second;  // on the next row, or nothing
  };
  const Case cases[] = {
      {"title of two lines", "Modify     Vertex", 1, 17, "Modify     ", "Vertex"},
      {"second item of a list", "New       Load      ", 2, 10, "Load      ", ""},
      {"twelve characters", "ABCDEFGHIJKL", 1, 12, "ABCDEFGHIJK", "L"},
      {"last item cut short", "New       Lo", 2, 10, "Lo", ""},
      {"past the end", "New       ", 3, 10, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bar(0, 0, getmaxx(), getmaxy());
    // A colour other than 11 is set first, so the check after the call proves that drawMenuItem
    // leaves its own colour selected.
    setcolor(3);
    constexpr int row = 5, column = 2;
    drawMenuItem(11, row, column, c.item, c.items, c.width);
    EXPECT_EQ(getcolor(), 11);
    // Item 1 sits on the given row and each later item one row lower: row 5 gives y = 32 for item
    // 1 and 40 for item 2.
    const int y = (row + c.item - 2) * 8;
    const std::string first = c.first;
    const std::string second = c.second;
    EXPECT_TRUE(textIs(8, y, first, 11, kBackground));
    EXPECT_TRUE(textIs(8, y + 8, second, 11, kBackground));
    // Nothing else was written.
    const int drawn = test::countColour(0, 0, getmaxx(), getmaxy(), 11);
    // Counts the set bits in the glyphs of both parts. The checks above fix where those pixels
    // are, so an equal total on the whole page rules out text anywhere else.
    int expected = 0;
    for (const std::string* s : {&first, &second})
      for (char ch : *s)
        for (std::uint8_t bits : fontGlyph(static_cast<unsigned char>(ch)))
          for (int b = 0; b < 8; ++b) expected += (bits >> b) & 1;
    EXPECT_EQ(drawn, expected);
  }
}

}  // namespace
}  // namespace clayvane
