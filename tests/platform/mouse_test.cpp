// The mouse services fed directly through the input door: presence, the button byte, the
// confinement rectangle and the motion test.
#include <gtest/gtest.h>

#include "platform/input_feed.h"
#include "platform/mouse.h"

namespace clayvane {
namespace {

class MouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetInput();
    feedMousePresent(true);
  }
  void TearDown() override { resetInput(); }
};

TEST_F(MouseTest, PresenceAndButtonByte) {
  EXPECT_EQ(detectMouse(), 0xFF);
  for (std::uint8_t buttons = 0; buttons < 8; ++buttons) {
    feedMouseButtons(buttons);
    EXPECT_EQ(mouseButtons(), buttons);
  }
  feedMousePresent(false);
  EXPECT_EQ(detectMouse(), 0);
  feedMouseButtons(1);
  EXPECT_EQ(mouseButtons(), 0) << "no mouse, no buttons";
  EXPECT_FALSE(mouseMoved());
}

struct ClampCase {
  int hostX, hostY;
  int x, y;
};

TEST_F(MouseTest, PositionIsClampedToTheRange) {
  feedMousePosition(700, 400);
  EXPECT_EQ(mouseX(), 639) << "default range is the whole screen";
  EXPECT_EQ(mouseY(), 349);

  setMouseRange(10, 20, 100, 200);
  const ClampCase cases[] = {
      {50, 60, 50, 60},   {5, 60, 10, 60},    {150, 60, 100, 60}, {50, 0, 50, 20},
      {50, 201, 50, 200}, {-30, -40, 10, 20}, {10, 20, 10, 20},   {100, 200, 100, 200},
  };
  for (const ClampCase& c : cases) {
    feedMousePosition(c.hostX, c.hostY);
    EXPECT_EQ(mouseX(), c.x) << "host " << c.hostX << ", " << c.hostY;
    EXPECT_EQ(mouseY(), c.y) << "host " << c.hostX << ", " << c.hostY;
  }

  // Corners given the wrong way round still make the same rectangle.
  setMouseRange(100, 200, 10, 20);
  feedMousePosition(0, 300);
  EXPECT_EQ(mouseX(), 10);
  EXPECT_EQ(mouseY(), 200);
}

TEST_F(MouseTest, MotionIsReportedOnceAndCleared) {
  EXPECT_FALSE(mouseMoved());
  feedMousePosition(330, 175);
  EXPECT_TRUE(mouseMoved());
  EXPECT_FALSE(mouseMoved()) << "the counters were cleared by the test";

  feedMousePosition(200, 100);  // left and up: negative counts
  EXPECT_TRUE(mouseMoved());
  EXPECT_FALSE(mouseMoved());

  // Moving against the edge of the range still counts as motion.
  setMouseRange(0, 0, 100, 100);
  feedMousePosition(500, 100);
  EXPECT_TRUE(mouseMoved());
  EXPECT_EQ(mouseX(), 100);

  // Reading the position does not clear the motion.
  feedMousePosition(50, 50);
  EXPECT_EQ(mouseX(), 50);
  EXPECT_TRUE(mouseMoved());
}

// A quick click (press and release fed before any reading) is seen by two readings in turn,
// and a move made after the press waits behind it, so the press is seen where it happened.
TEST_F(MouseTest, EachButtonChangeIsKeptUntilAReadingReturnsIt) {
  feedMousePosition(100, 50);
  feedMouseButtons(1);
  feedMousePosition(300, 200);
  feedMouseButtons(0);
  feedMouseButtons(2);
  EXPECT_EQ(mouseX(), 100) << "the move after the press waits";
  EXPECT_EQ(mouseY(), 50);
  EXPECT_EQ(mouseButtons(), 1);
  EXPECT_EQ(mouseButtons(), 0);
  EXPECT_EQ(mouseX(), 300);
  EXPECT_EQ(mouseY(), 200);
  EXPECT_EQ(mouseButtons(), 2);
  EXPECT_EQ(mouseButtons(), 2) << "the last state stays";
}

// What no reading took is dropped when the backend says nothing reads the buttons: the newest
// state holds, with no click left over for a later screen.
TEST_F(MouseTest, DroppedChangesLeaveOnlyTheNewestState) {
  feedMouseButtons(1);
  feedMousePosition(40, 30);
  feedMouseButtons(0);
  dropUnreadMouseChanges();
  EXPECT_EQ(mouseButtons(), 0);
  EXPECT_EQ(mouseX(), 40);
  EXPECT_EQ(mouseY(), 30);
}

}  // namespace
}  // namespace clayvane
