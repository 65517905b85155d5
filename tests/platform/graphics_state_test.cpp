// The surface's state: what graphics mode starts with, pages drawn on and shown, clearing,
// page versions, pixel access off the screen, and leaving and resetting graphics mode.
#include <functional>

#include "graphics_fixture.h"
#include "support/headless_support.h"

namespace clayvane::test {
namespace {

using StateTest = GraphicsTest;

TEST_F(StateTest, GraphicsModeStartsWithTheDocumentedState) {
  EXPECT_GE(registerbgidriver(), 0);
  EXPECT_TRUE(graphicsActive());
  EXPECT_EQ(getmaxx(), 639);
  EXPECT_EQ(getmaxy(), 349);
  EXPECT_EQ(getcolor(), 15);
  EXPECT_EQ(getx(), 0);
  EXPECT_EQ(gety(), 0);
  EXPECT_EQ(getvisualpage(), 0);
  EXPECT_EQ(getactivepage(), 0);
  FillPattern pattern{};
  getfillpattern(pattern);
  EXPECT_EQ(pattern, FillPattern({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
  // Solid lines, and a solid fill in colour 15.
  setcolor(4);
  line(0, 0, 15, 0);
  // The outline takes the drawing colour 4 while the inside keeps the fill colour 15, so (20, 25)
  // on the left edge and (25, 25) in the middle tell the two settings apart.
  const std::array<Point, 4> box{{{20, 20}, {30, 20}, {30, 30}, {20, 30}}};
  fillpoly(box);
  for (int x = 0; x <= 15; ++x) EXPECT_EQ(getpixel(x, 0), 4) << x;
  EXPECT_EQ(getpixel(25, 25), 15);
  EXPECT_EQ(getpixel(20, 25), 4);
}

TEST_F(StateTest, InitgraphClearsBothPagesAndResetsTheState) {
  // The settings below all differ from their starting values, so one that initgraph failed to
  // reset could show up in the checks.
  setactivepage(1);
  putpixel(5, 5, 3);
  setcolor(2);
  setlinestyle(1, 0, 1);
  setfillstyle(kEmptyFill, 0);
  moveto(9, 9);
  initgraph(kVgaDriver, kVgaMedMode, "");
  EXPECT_EQ(pagePixel(1, 5, 5), 0);
  EXPECT_EQ(getactivepage(), 0);
  EXPECT_EQ(getcolor(), 15);
  EXPECT_EQ(getx(), 0);
  // The dotted style set above would light only x = 0 and 1 of these four pixels; a count of 4
  // shows that lines are solid again.
  line(0, 0, 3, 0);
  EXPECT_EQ(litPixels(0).size(), 4u);
}

TEST_F(StateTest, CleardeviceClearsTheActivePageOnlyAndHomesThePosition) {
  setactivepage(1);
  line(0, 0, 639, 349);
  setactivepage(0);
  line(0, 349, 639, 0);
  moveto(50, 60);
  cleardevice();
  EXPECT_TRUE(litPixels(0).empty());
  // The diagonal runs along x, one pixel for each column from 0 to 639, so all 640 pixels survive
  // the clearing of page 0.
  EXPECT_EQ(litPixels(1).size(), 640u);
  EXPECT_EQ(getx(), 0);
  EXPECT_EQ(gety(), 0);
}

TEST_F(StateTest, VisibleAndActivePagesAreIndependentAndOnlyZeroOrOne) {
  setvisualpage(1);
  setactivepage(0);
  EXPECT_EQ(getvisualpage(), 1);
  EXPECT_EQ(getactivepage(), 0);
  // Page numbers out of range are ignored and the earlier choice stays. The visible page is 1
  // here, so a fall back to page 0 would be noticed.
  setactivepage(2);
  setvisualpage(-1);
  EXPECT_EQ(getvisualpage(), 1);
  EXPECT_EQ(getactivepage(), 0);
}

TEST_F(StateTest, PixelsOffTheScreenAreNeitherWrittenNorRead) {
  putpixel(3, 4, 9);
  EXPECT_EQ(getpixel(3, 4), 9);
  EXPECT_EQ(pagePixel(0, 3, 4), 9);
  // These points lie just past an edge. An unchecked index y * 640 + x would turn (640, 0) into
  // 640, which is the pixel (0, 1), and the count of lit pixels below would then be 2.
  for (const Point p :
       {Point{-1, 0}, Point{640, 0}, Point{0, -1}, Point{0, 350}, Point{640, 349}}) {
    putpixel(p.x, p.y, 7);
    EXPECT_EQ(getpixel(p.x, p.y), 0);
    EXPECT_EQ(pagePixel(0, p.x, p.y), 0);
  }
  EXPECT_EQ(litPixels(0).size(), 1u);
  EXPECT_TRUE(litPixels(1).empty());  // (640, 349) must not wrap onto the next page
  // A page that does not exist reads as colour 0, even at (3, 4), where page 0 holds 9.
  EXPECT_EQ(pagePixel(2, 3, 4), 0);
  EXPECT_EQ(pagePixel(-1, 3, 4), 0);
}

TEST_F(StateTest, PageVersionMovesWhenTheActivePageChanges) {
  ImageBlock image;
  getimage(0, 0, 3, 3, image);
  const std::array<Point, 3> triangle{{{1, 1}, {9, 1}, {1, 9}}};
  // The entries run in this order on one page. Floodfill has already turned the area around (30,
  // 30) to colour 15 when "B" is drawn there in 15, so the version has to rise for drawing that
  // changes no colour.
  const std::vector<std::pair<const char*, std::function<void()>>> drawing{
      {"cleardevice", [] { cleardevice(); }},
      {"putpixel", [] { putpixel(1, 1, 2); }},
      {"line", [] { line(0, 0, 5, 5); }},
      {"lineto", [] { lineto(7, 3); }},
      {"rectangle", [] { rectangle(2, 2, 8, 8); }},
      {"circle", [] { circle(20, 20, 3); }},
      {"fillpoly", [&] { fillpoly(triangle); }},
      {"floodfill", [] { floodfill(100, 100, 15); }},
      {"putimage", [&] { putimage(50, 50, image, CopyPut); }},
      {"outtext", [] { outtext("A"); }},
      {"outtextxy", [] { outtextxy(30, 30, "B"); }},
  };
  for (int page = 0; page < kPageCount; ++page) {
    setactivepage(page);
    for (const auto& [name, draw] : drawing) {
      SCOPED_TRACE(name);
      // Both versions are read again before each call, so a call that leaves its page's version
      // alone cannot hide behind an earlier one.
      const std::uint64_t mine = pageVersion(page);
      const std::uint64_t other = pageVersion(1 - page);
      draw();
      EXPECT_GT(pageVersion(page), mine);
      EXPECT_EQ(pageVersion(1 - page), other);
    }
  }
  // Reading and state changes leave the versions alone.
  const std::uint64_t v0 = pageVersion(0);
  // Page 1 is still active from the last round of the loop, so it is the page the off-screen line
  // below would touch.
  const std::uint64_t v1 = pageVersion(1);
  getpixel(1, 1);
  moveto(3, 3);
  setcolor(4);
  setvisualpage(1);
  line(-10, -10, -20, -5);  // wholly off the screen
  EXPECT_EQ(pageVersion(0), v0);
  EXPECT_EQ(pageVersion(1), v1);
}

TEST_F(StateTest, ClosegraphKeepsThePagesAndResetGraphicsClearsThem) {
  putpixel(10, 10, 6);
  const std::uint64_t version = pageVersion(0);
  closegraph();
  EXPECT_FALSE(graphicsActive());
  EXPECT_EQ(pagePixel(0, 10, 10), 6);
  resetGraphics();
  EXPECT_FALSE(graphicsActive());
  EXPECT_EQ(pagePixel(0, 10, 10), 0);
  // The version keeps growing through the reset and does not start over, so a number remembered
  // from before cannot be mistaken for that of the cleared page.
  EXPECT_GT(pageVersion(0), version);
  EXPECT_EQ(getcolor(), 15);
}

TEST_F(StateTest, DefaultPaletteHasTheSixteenUsualColours) {
  for (std::size_t i = 0; i < 16; ++i) {
    const Rgb c = defaultPalette()[i];
    EXPECT_EQ((std::array<int, 3>{c.r, c.g, c.b}), kScreenColours[i]) << i;
  }
}

}  // namespace
}  // namespace clayvane::test
