// The editor canvas: the axis line and the dotted grid pixel by pixel, the help texts with and
// without a mouse, the profile in stored and editing form, rounding and far-away vertices.
#include "editor/canvas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "screen_fixture.h"
#include "shape/shape_store.h"
#include "shapefile/shape_codec.h"
#include "ui/pointer.h"

namespace clayvane {
namespace {

using test::Input;
using test::rectIs;
using test::textIs;

class CanvasTest : public test::ScreenTest {};

// Draws with the view's own set-up (graphics, pointer) and no input.
void drawView(int mode, bool mouse, const std::vector<ProfileVertex>& vertices) {
  // The view reads its profile from this shared store, so each call replaces the count and the
  // leading vertices. Entries past the new count keep their old values.
  shapeStore.profile.count = static_cast<int>(vertices.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) shapeStore.profile.vertices[i] = vertices[i];
  // Drawing starts in colour 3, so a caller that finds another colour afterwards knows that the
  // view set it.
  const auto outcome = test::runScreen({mouse ? Input::Mouse : Input::Keyboard}, "", [&] {
    setcolor(3);
    drawShapeView(mode);
  });
  // A failed assertion here leaves only this helper; the calling test goes on to its own checks.
  ASSERT_EQ(outcome.status, 0) << outcome.message;
}

// Meant for columns from 320 on: 320, 365 and so on up to 635.
bool onVerticalGridLine(int x) {
  return (x - 320) % 45 == 0;
}
// The last line is at 315, since the next multiple of 35 is 350, just below the bottom row 349.
bool onHorizontalGridLine(int y) {
  return y % 35 == 0 && y <= 315;
}

// Dotted lines (two pixels on, two off from each line's start) inside the grid rectangle.
int expectedGridPixel(int x, int y) {
  // Each direction is tested on its own, so a gap in one line does not blank a dot of the other.
  // At (365, 70) the vertical line has a gap (70 % 4 is 2), but the horizontal one has a dot (45 %
  // 4 is 1), giving 7.
  if (onVerticalGridLine(x) && y % 4 < 2) return 7;
  if (onHorizontalGridLine(y) && (x - 320) % 4 < 2) return 7;
  return 0;
}

TEST_F(CanvasTest, AxisLineAndDottedGrid) {
  drawView(0, true, {});
  EXPECT_TRUE(rectIs(319, 0, 319, 349, 12)) << "axis line";
  EXPECT_TRUE(rectIs(0, 0, 318, 349, 0)) << "mode 0 leaves the left half empty";
  int wrong = 0;
  // The outermost rows and columns are left out because the rectangle's own dots fall there; they
  // are checked more loosely below.
  for (int y = 1; y <= 348; ++y)
    for (int x = 321; x <= 638; ++x)
      if (test::pixel(x, y) != expectedGridPixel(x, y)) ++wrong;
  EXPECT_EQ(wrong, 0) << "grid lines at 320 + 45k and 35k";
  // The rectangle's edges: dotted, in grey, and the first vertical and top lines on them.
  for (int y = 0; y <= 349; ++y) {
    // The first vertical grid line also runs down this column, so black is accepted only in that
    // line's gaps.
    EXPECT_TRUE(test::pixel(320, y) == 7 || (y % 4 >= 2 && test::pixel(320, y) == 0)) << y;
    EXPECT_TRUE(test::pixel(639, y) == 7 || test::pixel(639, y) == 0) << y;
  }
  for (int x = 320; x <= 639; ++x) {
    EXPECT_TRUE(test::pixel(x, 0) == 7 || ((x - 320) % 4 >= 2 && test::pixel(x, 0) == 0)) << x;
    EXPECT_TRUE(test::pixel(x, 349) == 7 || test::pixel(x, 349) == 0) << x;
  }
  // The loops above would also accept an edge that is entirely black, so a minimum count shows it
  // was drawn. Two dots in every four pixels give about 175 on this edge.
  EXPECT_GT(test::countColour(639, 0, 639, 349, 7), 100) << "right edge";
  EXPECT_GT(test::countColour(320, 349, 639, 349, 7), 100) << "bottom edge";
  EXPECT_EQ(getcolor(), 14);
  // The line style is solid again afterwards.
  line(0, 200, 100, 200);
  EXPECT_TRUE(rectIs(0, 200, 100, 200, 14));
}

TEST_F(CanvasTest, GridLeavesColourSeven) {
  const auto outcome = test::runScreen({Input::Mouse}, "", [] { drawEditorGrid(); });
  ASSERT_EQ(outcome.status, 0) << outcome.message;
  // The grid alone ends in colour 7, whereas the whole view ends in 14.
  EXPECT_EQ(getcolor(), 7);
  EXPECT_EQ(test::countColour(321, 1, 638, 348, 14), 0);
}

struct HelpCase {
  bool mouse;
  std::vector<std::string> lines;  // rows 3 onwards
};

TEST_F(CanvasTest, EditorHelpTexts) {
  const HelpCase cases[] = {
      {true, {"Left Click  - put/select a vertex", "Right Click - back to Main Menu"}},
      {false,
       {"Arrows - move pointer", "Enter  - put/select a vertex", "Escape - back to Main Menu"}},
  };
  for (const HelpCase& c : cases) {
    SCOPED_TRACE(c.mouse ? "mouse" : "keyboard");
    drawView(1, c.mouse, {});
    EXPECT_TRUE(textIs(0, 0, "2D SHAPE EDITOR", 10, 0));
    // The title has 15 characters of 8 pixels, so the blank part starts at 120. It stops at 318
    // because column 319 holds the axis line.
    EXPECT_TRUE(rectIs(120, 0, 318, 7, 0));
    EXPECT_TRUE(rectIs(0, 8, 318, 15, 0)) << "row 2 is empty";
    int y = 16;
    for (const std::string& text : c.lines) {
      EXPECT_TRUE(textIs(0, y, text, 10, 0)) << text;
      EXPECT_TRUE(rectIs(8 * static_cast<int>(text.size()), y, 318, y + 7, 0)) << text;
      y += 8;
    }
    EXPECT_TRUE(rectIs(0, y, 318, 349, 0)) << "nothing below the help";
    EXPECT_TRUE(rectIs(319, 0, 319, 349, 12));
    EXPECT_EQ(test::countColour(0, 0, 639, 349, 14), 0) << "empty profile";
  }
}

// The four pixels a circle of radius 3 always has.
void expectCircleAt(int x, int y, int colour = 14) {
  // The arguments are screen positions, so stored vertices need 320 added to x first.
  EXPECT_EQ(test::pixel(x + 3, y), colour) << x << "," << y;
  EXPECT_EQ(test::pixel(x - 3, y), colour) << x << "," << y;
  EXPECT_EQ(test::pixel(x, y + 3), colour) << x << "," << y;
  EXPECT_EQ(test::pixel(x, y - 3), colour) << x << "," << y;
}

TEST_F(CanvasTest, OpenPolylineWithCirclesInBothForms) {
  // Stored (10, 50), (10, 150), (60, 150): a vertical and a horizontal segment, no closing one.
  const std::vector<ProfileVertex> stored{{10, 50}, {10, 150}, {60, 150}};
  std::vector<ProfileVertex> editing = stored;
  // Mode 1 takes x as a screen column, while mode 0 takes it relative to column 320. With this
  // shift both modes must give the same picture.
  for (ProfileVertex& v : editing) v.x += 320;
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    drawView(mode, true, mode == 0 ? stored : editing);
    // The ends stay four pixels away from the vertices, clear of the circles of radius 3.
    EXPECT_TRUE(rectIs(330, 54, 330, 146, 14)) << "first segment";
    EXPECT_TRUE(rectIs(334, 150, 376, 150, 14)) << "second segment";
    expectCircleAt(330, 50);
    expectCircleAt(330, 150);
    expectCircleAt(380, 150);
    // A closing segment from (380, 150) to (330, 50) would pass through (355, 100), inside this
    // rectangle.
    EXPECT_EQ(test::countColour(340, 60, 375, 140, 14), 0) << "no segment back to the first";
    EXPECT_EQ(getcolor(), 14);
    EXPECT_EQ(getx(), 380);
    EXPECT_EQ(gety(), 150);
  }
}

TEST_F(CanvasTest, OneVertexIsOnlyItsCircle) {
  drawView(0, true, {{100, 100}});
  expectCircleAt(420, 100);
  EXPECT_EQ(test::pixel(420, 100), 0) << "only the outline";
  // Equal counts for the whole screen and for the 7 by 7 box around the circle mean that nothing
  // else is drawn in colour 14.
  EXPECT_EQ(test::countColour(0, 0, 639, 349, 14), test::countColour(417, 97, 423, 103, 14));
  EXPECT_EQ(getx(), 420);
  EXPECT_EQ(gety(), 100);
}

struct RoundCase {
  double x, y;
  int column, row;
};

TEST_F(CanvasTest, StoredCoordinatesRoundHalvesAwayFromZero) {
  // The negative cases show that rounding comes before the shift by 320: -0.5 becomes -1 and then
  // column 319, whereas rounding 319.5 would give 320.
  const RoundCase cases[] = {
      {10.5, 100, 331, 100},  {10.49, 100.5, 330, 101}, {0, 100, 320, 100},
      {-0.5, 99.5, 319, 100}, {-1.5, 100, 318, 100},
  };
  for (const RoundCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
    drawView(0, true, {{c.x, c.y}});
    EXPECT_EQ(getx(), c.column);
    EXPECT_EQ(gety(), c.row);
    EXPECT_EQ(test::pixel(c.column + 3, c.row), 14);
    EXPECT_EQ(test::pixel(c.column, c.row - 3), 14);
  }
}

Profile extremesProfile() {
  return test::fixtureProfile("EXTREMES.POT");
}

TEST_F(CanvasTest, FarAwayVerticesAreClipped) {
  // (1e30, -2.5e37), (1.5e-30, 549755813887), (320, 349), (0, -1).
  const Profile extremes = extremesProfile();
  ASSERT_EQ(extremes.count, 4);
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    std::vector<ProfileVertex> vertices(extremes.vertices.begin(),
                                        extremes.vertices.begin() + extremes.count);
    if (mode == 1)
      for (ProfileVertex& v : vertices) v.x += 320;
    drawView(mode, true, vertices);
    std::set<int> colours;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) colours.insert(test::pixel(x, y));
    // Besides the black background these are the colours of grid, help text, axis line and
    // profile. Any other would mean that the huge coordinates had led to stray drawing.
    for (int colour : colours)
      EXPECT_TRUE(colour == 0 || colour == 7 || colour == 10 || colour == 12 || colour == 14)
          << colour;
    // The third vertex lies on (640, 349), the fourth on (320, -1): both circles show in part,
    // and the true segment between them crosses the screen through (480, 174).
    EXPECT_EQ(test::pixel(637, 349), 14);
    // This is the lowest pixel of the circle centred one row above the screen: -1 + 3 is 2.
    EXPECT_EQ(test::pixel(320, 2), 14);
    EXPECT_GT(test::countColour(478, 172, 482, 176, 14), 0);
    // The current position is the last vertex itself, not a point clipped to the screen.
    EXPECT_EQ(getx(), 320);
    EXPECT_EQ(gety(), -1);
  }
}

}  // namespace
}  // namespace clayvane
