// Graphics start-up and shutdown: the cursor images as drawn, the mouse-or-keyboard choice,
// the start-up notice and the key repeat set on the way in and out.
#include "ui/graphics_startup.h"

#include <gtest/gtest.h>

#include <string>

#include "cursor_grids.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "screen_fixture.h"
#include "ui/pointer.h"

namespace clayvane {
namespace {

using test::rectIs;

constexpr const char* kNotice = "Mouse Driver is not active, use your Keyboard instead.";

class GraphicsStartupTest : public test::ScreenTest {};

// Puts an image with the copy mode on a black page and compares it with its grid.
void expectImage(const ImageBlock& image, const std::array<std::string_view, 13>& grid, int set,
                 int clear) {
  cleardevice();
  putimage(100, 100, image, CopyPut);
  for (int gy = 0; gy < 13; ++gy)
    for (int gx = 0; gx < 8; ++gx)
      ASSERT_EQ(
          test::pixel(100 + gx, 100 + gy),
          grid[static_cast<std::size_t>(gy)][static_cast<std::size_t>(gx)] == '#' ? set : clear)
          << "pixel " << gx << "," << gy;
  // The image must cover only x = 100 to 107 and y = 100 to 112, so the strips to its right and
  // below stay black.
  EXPECT_TRUE(rectIs(108, 100, 120, 112, 0));
  EXPECT_TRUE(rectIs(100, 113, 120, 120, 0));
}

TEST_F(GraphicsStartupTest, CursorImagesMatchTheirGridsAndLeaveTheSurfaceClean) {
  resetGraphics();
  initgraph(kVgaDriver, kVgaMedMode, "");
  // Colour 5 and position (40, 50) differ from the zeros checked below, so those checks pass only
  // if building the images resets both.
  setcolor(5);
  moveto(40, 50);
  buildCursorSprites();
  EXPECT_EQ(getvisualpage(), 0);
  EXPECT_EQ(getactivepage(), 0);
  EXPECT_EQ(getcolor(), 0);
  EXPECT_EQ(getx(), 0);
  EXPECT_EQ(gety(), 0);
  EXPECT_TRUE(rectIs(0, 0, getmaxx(), getmaxy(), 0, 0));
  EXPECT_TRUE(rectIs(0, 0, getmaxx(), getmaxy(), 0, 1));
  const PointerState& p = pointerState;
  // The corners are inclusive, so 0 to 7 and 0 to 12 make 8 by 13 pixels.
  EXPECT_EQ(p.imageSize, imagesize(0, 0, 7, 12));
  EXPECT_EQ(p.cursorBackground.size(), p.imageSize);
  expectImage(p.cursorSprite, test::kSpriteGrid, 15, 0);
  expectImage(p.cursorMask, test::kMaskGrid, 0, 15);
}

TEST_F(GraphicsStartupTest, CursorIsAWhiteArrowEdgedInBlack) {
  resetGraphics();
  test::setUpScreen({test::Input::Keyboard, {200, 100}});
  // Colour 4 is neither the arrow's 15 nor its edge's 0, so pixels where the background shows
  // through can be told from both.
  for (int y = 90; y < 130; ++y)
    for (int x = 190; x < 220; ++x) putpixel(x, y, 4);
  drawCursor();
  for (int gy = 0; gy < 13; ++gy)
    for (int gx = 0; gx < 8; ++gx)
      ASSERT_EQ(test::pixel(200 + gx, 100 + gy), test::cursorPixel(gx, gy, 4))
          << "pixel " << gx << "," << gy;
}

TEST_F(GraphicsStartupTest, WithoutAMouseTheNoticeWaitsOnABlackScreen) {
  // None of these keys closes the notice: Enter counts only over the button, and the pointer is at
  // the centre. The script runs out while startGraphics still waits, which gives the mismatch
  // status and leaves the notice up for the checks.
  const auto outcome = headless::runScript("mouse off\nkey enter\nkey y\nkey esc", [] {
    startGraphics(1);
    return 0;
  });
  ASSERT_EQ(outcome.status, headless::kStatusScriptMismatch) << outcome.message;
  EXPECT_FALSE(pointerState.mousePresent);
  // The centre comes from integer division: 639 / 2 = 319 and 349 / 2 = 174.
  EXPECT_EQ(pointerState.x, 319);
  EXPECT_EQ(pointerState.y, 174);
  EXPECT_TRUE(test::messageShown(kNotice));
  // The box spans x = 94 to 547 and y = 75 to 125; this is its blue band above the text. The black
  // areas checked next leave out the middle of rows 174 to 189, where the cursor lies.
  EXPECT_TRUE(rectIs(95, 76, 546, 87, 1));
  EXPECT_TRUE(rectIs(0, 0, 639, 74, 0));
  EXPECT_TRUE(rectIs(0, 126, 639, 173, 0));
  EXPECT_TRUE(rectIs(0, 0, 93, 349, 0));
  EXPECT_TRUE(rectIs(548, 0, 639, 349, 0));
  EXPECT_TRUE(rectIs(0, 190, 639, 349, 0));
  // The keyboard pointer's cursor at the screen's centre.
  EXPECT_EQ(test::pixel(320, 175), 15);
  EXPECT_EQ(test::pixel(319, 174), 0);
}

TEST_F(GraphicsStartupTest, NoticeClosesWithOOrEnterOnItsButton) {
  // Each 8 moves the pointer up 10 pixels, so six take it from (319, 174) to (319, 114), inside
  // the button; five would stop at y = 124, below it.
  const char* scripts[] = {"key o", "key 8\nkey 8\nkey 8\nkey 8\nkey 8\nkey 8\nkey enter"};
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    const auto outcome = headless::runScript(std::string("mouse off\n") + script, [] {
      startGraphics(1);
      return 0;
    });
    EXPECT_EQ(outcome.status, 0) << outcome.message;
    EXPECT_TRUE(rectIs(0, 0, getmaxx(), getmaxy(), 0));
    EXPECT_EQ(getvisualpage(), 0);
    EXPECT_EQ(getactivepage(), 0);
  }
}

TEST_F(GraphicsStartupTest, WithAMouseNothingIsShown) {
  // The script holds no key or click, so status 0 shows that no box waited for an answer.
  const auto outcome = headless::runScript("mouse on", [] {
    startGraphics(1);
    return 0;
  });
  EXPECT_EQ(outcome.status, 0) << outcome.message;
  EXPECT_TRUE(pointerState.mousePresent);
  EXPECT_TRUE(rectIs(0, 0, getmaxx(), getmaxy(), 0));
  EXPECT_TRUE(graphicsActive());
}

TEST_F(GraphicsStartupTest, StopFreesTheImagesAndLeavesGraphicsMode) {
  const auto outcome = headless::runScript("mouse on", [] {
    startGraphics(1);
    stopGraphics();
    return 0;
  });
  EXPECT_EQ(outcome.status, 0) << outcome.message;
  EXPECT_FALSE(graphicsActive());
  EXPECT_TRUE(pointerState.cursorSprite.empty());
  EXPECT_TRUE(pointerState.cursorMask.empty());
  EXPECT_TRUE(pointerState.cursorBackground.empty());
}

// Counts the characters a key held for a second types at the repeat the start-up left.
int charactersOfAHeldKey(bool mouse, bool stop) {
  int count = 0;
  // Without a mouse the notice opens first, so O must close it before the key is held.
  const std::string script =
      std::string(mouse ? "mouse on\n" : "mouse off\nkey o\n") + "hold a\nwait 1000\nunhold a";
  const auto outcome = headless::runScript(script, [&] {
    startGraphics(1);
    if (stop) stopGraphics();
    // Without this wait keyHeld could still be false, and the counting loop would end at once.
    while (!keyPressed()) {
    }
    while (keyHeld()) {
      while (keyPressed()) {
        readKey();
        ++count;
      }
    }
    // Characters that arrive after the last inner check are still queued when the key goes up.
    while (keyPressed()) {
      readKey();
      ++count;
    }
    return 0;
  });
  EXPECT_EQ(outcome.status, 0) << outcome.message;
  return count;
}

TEST_F(GraphicsStartupTest, KeyRepeatIsFastestOnlyWithoutAMouseUntilShutdown) {
  // Held for a second: at the fastest setting (250 ms, then 30 a second) about 23 characters;
  // at 12 a second after 500 ms about 7.
  const int keyboard = charactersOfAHeldKey(false, false);
  // The two accepted ranges, 18 to 28 and 5 to 10, do not overlap, so timing may vary a little
  // without one repeat setting passing for the other.
  EXPECT_GE(keyboard, 18);
  EXPECT_LE(keyboard, 28);
  const int mouse = charactersOfAHeldKey(true, false);
  EXPECT_GE(mouse, 5);
  EXPECT_LE(mouse, 10);
  const int stopped = charactersOfAHeldKey(false, true);
  EXPECT_GE(stopped, 5);
  EXPECT_LE(stopped, 10);
}

}  // namespace
}  // namespace clayvane
