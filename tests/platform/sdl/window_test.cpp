// Window tests of the picture: the page at the 4:3 mapping, letterboxing, presenting after a
// page flip, closing the window, and starting without a display.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/vase_icon.h"
#include "window_fixture.h"

namespace clayvane::wintest {
namespace {

bool hasSize(const Screenshot& shot, int width, int height) {
  return shot.width == width && shot.height == height;
}

// How much of a window pixel a line covers: its share of the way from the colour behind to the
// line's colour, on the channel where the two differ most.
double coverage(std::uint32_t pixel, std::uint32_t line, std::uint32_t behind) {
  int best = 0;
  int bestSpan = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int span =
        static_cast<int>((line >> shift) & 0xFF) - static_cast<int>((behind >> shift) & 0xFF);
    if (std::abs(span) > std::abs(bestSpan)) {
      best = shift;
      bestSpan = span;
    }
  }
  const int value =
      static_cast<int>((pixel >> best) & 0xFF) - static_cast<int>((behind >> best) & 0xFF);
  return static_cast<double>(value) / bestSpan;
}

class PictureTest : public WindowTest {
 protected:
  // Waits for the window to show pagePixel at the given window size; reports what differs.
  void expectShows(int width, int height, const std::function<int(int, int)>& pagePixel) {
    const Picture picture = expectedPicture(width, height);
    std::vector<std::string> failures{"never captured at " + std::to_string(width) + " x " +
                                      std::to_string(height)};
    const auto shot = captureUntil([&](const Screenshot& s) {
      if (!hasSize(s, width, height)) return false;
      failures = comparePicture(s, picture, pagePixel);
      return failures.empty();
    });
    for (const auto& failure : failures) ADD_FAILURE() << failure;
    EXPECT_TRUE(shot);
  }
};

TEST_F(PictureTest, OpensAt1280x960AndShowsThePageSharpBilinear) {
  expectShows(1280, 960, probePagePixel);

  // The single rows and columns of the lines: 960 / 350 rows and 2 columns each, of pure colour
  // at the centres of their page pixels.
  const auto shot = session->capture(window);
  ASSERT_TRUE(shot);
  const Picture picture = expectedPicture(1280, 960);
  const int lineX = windowXOf(picture, 50);
  int whiteRows = 0;
  for (int y = 0; y < shot->height; ++y) whiteRows += shot->at(lineX, y) == kColours[15];
  EXPECT_GE(whiteRows, 2);
  EXPECT_LE(whiteRows, 3);
  EXPECT_EQ(shot->at(lineX, windowYOf(picture, probe::kRowLineY)), kColours[15]);
  const int columnY = windowYOf(picture, 300);
  int yellowColumns = 0;
  for (int x = windowXOf(picture, 160); x <= windowXOf(picture, 239); ++x)
    yellowColumns += shot->at(x, columnY) == kColours[14];
  EXPECT_EQ(yellowColumns, 2);
  EXPECT_EQ(shot->at(2 * probe::kColumnLineX, columnY), kColours[14]);
  EXPECT_EQ(shot->at(2 * probe::kColumnLineX + 1, columnY), kColours[14]);
}

struct WindowSize {
  int width, height;
};

TEST_F(PictureTest, LetterboxesOtherShapesAndMapsThePointerThroughThePicture) {
  const WindowSize sizes[] = {{1600, 960}, {1000, 1000}, {700, 300}, {1280, 960}};
  // A window reaching past the display cannot be captured: keep it in the top-left corner.
  ASSERT_TRUE(xdotool({"windowmove", "--sync", windowId(), "0", "0"}));
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    ASSERT_TRUE(xdotool({"windowsize", "--sync", windowId(), std::to_string(size.width),
                         std::to_string(size.height)}));
    expectShows(size.width, size.height, probePagePixel);

    const Picture picture = expectedPicture(size.width, size.height);
    struct Case {
      int windowX, windowY, pageX, pageY;
    };
    const Case cases[] = {
        {windowXOf(picture, 100), windowYOf(picture, 175), 100, 175},
        {windowXOf(picture, 639), windowYOf(picture, 0), 639, 0},
        // The bars map to the nearest edge of the page.
        {0, 0, 0, 0},
        {size.width - 1, size.height - 1, 639, 349},
    };
    for (const auto& c : cases) {
      ASSERT_TRUE(xdotool({"mousemove", "--sync", "--window", windowId(), std::to_string(c.windowX),
                           std::to_string(c.windowY)}));
      expectLine("buttons 0 x " + std::to_string(c.pageX) + " y " + std::to_string(c.pageY));
    }
  }
}

// Sharp bilinear at the usual window sizes: the picture within 2 levels of the reference, and
// every one-pixel line of the page as wide as the picture's scale, wherever it lies (by plain
// nearest neighbour at 960 x 720 they are 1 or 2 pixels wide, and below 640 some vanish).
TEST_F(PictureTest, ShowsThePageSharpBilinearAtEachSize) {
  const WindowSize sizes[] = {{960, 720}, {1280, 960}, {600, 450}};
  ASSERT_TRUE(xdotool({"windowmove", "--sync", windowId(), "0", "0"}));
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
    ASSERT_TRUE(xdotool({"windowsize", "--sync", windowId(), std::to_string(size.width),
                         std::to_string(size.height)}));
    expectShows(size.width, size.height, probePagePixel);

    const auto shot = session->capture(window);
    ASSERT_TRUE(shot);
    ASSERT_TRUE(hasSize(*shot, size.width, size.height));
    const Picture picture = expectedPicture(size.width, size.height);
    // Filtering down by more than one pixel a step keeps a line's ink only to about a tenth;
    // nearest neighbour misses by a quarter of a pixel or more at these sizes.
    constexpr double kInkTolerance = 0.15;
    // The white row line over the blocks, down three columns: its ink in window rows.
    const double rowWidth = static_cast<double>(picture.height) / kPageHeight;
    for (const int pageX : {10, 111, 250}) {
      const int x = windowXOf(picture, pageX);
      const std::uint32_t behind = kColours[static_cast<std::size_t>(probePagePixel(pageX, 90))];
      double ink = 0;
      for (int y = windowYOf(picture, 90); y <= windowYOf(picture, 110); ++y)
        ink += coverage(shot->at(x, y), kColours[probe::kRowLineColour], behind);
      EXPECT_NEAR(ink, rowWidth, kInkTolerance) << "the row line at page column " << pageX;
    }
    // The yellow column line, across three rows.
    const double columnWidth = static_cast<double>(picture.width) / kPageWidth;
    for (const int pageY : {210, 260, 340}) {
      const int y = windowYOf(picture, pageY);
      const std::uint32_t behind = kColours[static_cast<std::size_t>(probePagePixel(190, pageY))];
      double ink = 0;
      for (int x = windowXOf(picture, 190); x <= windowXOf(picture, 210); ++x)
        ink += coverage(shot->at(x, y), kColours[probe::kColumnLineColour], behind);
      EXPECT_NEAR(ink, columnWidth, kInkTolerance) << "the column line at page row " << pageY;
    }
    // Colours read at the centres of page pixels are the page's own.
    EXPECT_EQ(shot->at(windowXOf(picture, 40), windowYOf(picture, 40)), kColours[9]);
    EXPECT_EQ(shot->at(windowXOf(picture, 600), windowYOf(picture, 300)), kColours[0]);
  }
}

TEST_F(PictureTest, PresentsTheVisiblePageAfterFlipsOnly) {
  ASSERT_TRUE(xdotool({"key", "p"}));
  expectShows(1280, 960, [](int, int) { return probe::kPageOneColour; });

  // Drawing on the hidden page leaves the picture alone. The fill is over once the probe has
  // read the next key: the picture then (a frame presented on the fill would be in it) and a
  // frame the program must present after the fill, for a new window size, show page 1.
  ASSERT_TRUE(xdotool({"key", "c"}));
  expectLine("key 99");
  ASSERT_TRUE(xdotool({"key", "z"}));
  expectLine("key 122");
  const auto shot = session->capture(window);
  ASSERT_TRUE(shot);
  const auto failures = comparePicture(*shot, expectedPicture(1280, 960),
                                       [](int, int) { return probe::kPageOneColour; });
  EXPECT_TRUE(failures.empty()) << "after the fill of the hidden page: " << failures.front();
  ASSERT_TRUE(xdotool({"windowsize", "--sync", windowId(), "960", "720"}));
  expectShows(960, 720, [](int, int) { return probe::kPageOneColour; });

  ASSERT_TRUE(xdotool({"key", "p"}));
  expectShows(960, 720, [](int, int) { return 1; });  // page 0, filled with colour 1 by 'c'
}

// The window carries the vase as its icon: 48 x 48, opaque pixels in the 16 colours only,
// transparent around the vase, and pixel for pixel the icon's drawing.
TEST_F(WindowTest, TheWindowShowsTheVaseIcon) {
  const auto icon = session->windowIcon(window);
  ASSERT_TRUE(icon) << "the window has no _NET_WM_ICON";
  ASSERT_EQ(icon->width, kIconSize);
  ASSERT_EQ(icon->height, kIconSize);
  int opaque = 0;
  for (int y = 0; y < kIconSize; ++y) {
    for (int x = 0; x < kIconSize; ++x) {
      const std::uint32_t pixel = icon->at(x, y);
      const int colour =
          iconColour(kVaseIcon[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
      if (colour < 0) {
        EXPECT_EQ(pixel >> 24, 0u) << "pixel (" << x << ", " << y << ") should be transparent";
        continue;
      }
      ++opaque;
      EXPECT_EQ(pixel, 0xFF000000u | kColours[static_cast<std::size_t>(colour)])
          << "pixel (" << x << ", " << y << ")";
    }
  }
  // A vase, not a square: the corners are clear and the middle is drawn.
  EXPECT_EQ(icon->at(0, 0) >> 24, 0u);
  EXPECT_EQ(icon->at(kIconSize - 1, kIconSize - 1) >> 24, 0u);
  EXPECT_EQ(icon->at(kIconSize / 2, kIconSize / 2) >> 24, 0xFFu);
  EXPECT_GT(opaque, kIconSize * kIconSize / 4);
  EXPECT_LT(opaque, kIconSize * kIconSize * 3 / 4);
}

TEST_F(WindowTest, ClosingTheWindowEndsTheProgramWithStatusZero) {
  ASSERT_TRUE(session->requestClose(window));
  const auto status = probe->wait(10s);
  ASSERT_TRUE(status) << "the probe did not end";
  EXPECT_EQ(*status, 0);
  EXPECT_EQ(probe->errorOutput(), "");
}

TEST(WindowWithoutDisplay, WritesOneLineAndEndsWithStatusOne) {
  auto probe = Child::start({CLAYVANE_WINDOW_PROBE}, {{"DISPLAY", std::nullopt},
                                                      {"WAYLAND_DISPLAY", std::nullopt},
                                                      {"SDL_VIDEODRIVER", std::nullopt}});
  ASSERT_TRUE(probe);
  const auto status = probe->wait(20s);
  ASSERT_TRUE(status) << "the probe did not end";
  EXPECT_EQ(*status, 1);
  const std::string error = probe->errorOutput();
  const std::string prefix = "clayvane: cannot open a window: ";
  EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
  EXPECT_GT(error.size(), prefix.size() + 1) << "no reason given";
  EXPECT_EQ(error.find('\n'), error.size() - 1) << "not exactly one line: " << error;
}

}  // namespace
}  // namespace clayvane::wintest
