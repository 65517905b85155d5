// The software pointer: cursor drawing at every edge, the keyboard pointer's clamping, the
// input codes of both devices, and the key-release wait.
#include "ui/pointer.h"

#include <gtest/gtest.h>

#include <string>

#include "cursor_grids.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "screen_fixture.h"

namespace clayvane {
namespace {

using test::Input;
using test::ScreenRun;

// A background where every neighbouring pixel differs, so a pixel put back in the wrong place
// shows.
void drawPattern() {
  // A step right adds 3, a step down adds 5 and a diagonal step changes the sum by 8 or 2. None of
  // these is a multiple of 16, so the colour changes in every direction.
  for (int y = 0; y <= getmaxy(); ++y)
    for (int x = 0; x <= getmaxx(); ++x) putpixel(x, y, (x * 3 + y * 5) % 16);
}

// Must keep the same formula as drawPattern. It gives the colour under a cursor pixel after the
// cursor has covered it.
int patternAt(int x, int y) {
  return (x * 3 + y * 5) % 16;
}

class PointerTest : public test::ScreenTest {};

TEST_F(PointerTest, CursorDrawsClippedAndErasesWithoutTraceAtEveryEdge) {
  resetGraphics();
  test::setUpScreen({Input::Keyboard, {0, 0}});
  drawPattern();
  const Page before = test::snapshot();
  // At (639, 349) a single cursor pixel is on the screen, and at (635, 345) a 5 by 5 part. (632,
  // 337) is the last place where all 8 by 13 pixels fit, since 632 + 7 = 639 and 337 + 12 = 349.
  const Point places[] = {{0, 0},     {300, 200}, {639, 349}, {635, 345},
                          {639, 100}, {100, 349}, {632, 337}};
  for (const Point& at : places) {
    SCOPED_TRACE("cursor at " + std::to_string(at.x) + "," + std::to_string(at.y));
    // The position must be set before the call, because grabAndDrawCursor takes no arguments and
    // draws at pointerState.
    pointerState.x = at.x;
    pointerState.y = at.y;
    grabAndDrawCursor();
    for (int gy = 0; gy < 13; ++gy) {
      for (int gx = 0; gx < 8; ++gx) {
        const int x = at.x + gx, y = at.y + gy;
        if (x > getmaxx() || y > getmaxy()) continue;
        ASSERT_EQ(test::pixel(x, y), test::cursorPixel(gx, gy, patternAt(x, y)))
            << "cursor pixel " << gx << "," << gy;
      }
    }
    eraseCursor();
    // The whole page is compared, not just the cursor's area, so the next place starts from an
    // intact pattern.
    ASSERT_TRUE(test::pagesEqual(before, test::snapshot()));
  }
}

struct MoveCase {
  const char* key;
  Point start;
  Point end;
};

TEST_F(PointerTest, KeyboardPointerMovesAndClamps) {
  // The digits 8, 2, 4 and 6 move by 10 pixels and the arrow keys by 1, both held within 0..639
  // and 0..349. From y = 11 the key 8 reaches 1, while from y = 5 it stops at 0 instead of -5.
  // Other keys leave the pointer where it is.
  const MoveCase cases[] = {
      {"8", {100, 5}, {100, 0}},         {"8", {100, 11}, {100, 1}},
      {"8", {100, 10}, {100, 0}},        {"2", {100, 344}, {100, 349}},
      {"2", {100, 100}, {100, 110}},     {"down", {100, 348}, {100, 349}},
      {"down", {100, 349}, {100, 349}},  {"up", {100, 0}, {100, 0}},
      {"up", {100, 100}, {100, 99}},     {"6", {635, 100}, {639, 100}},
      {"4", {5, 100}, {0, 100}},         {"4", {100, 100}, {90, 100}},
      {"left", {0, 100}, {0, 100}},      {"right", {639, 100}, {639, 100}},
      {"right", {100, 100}, {101, 100}}, {"a", {100, 100}, {100, 100}},
      {"home", {100, 100}, {100, 100}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(std::string("key ") + c.key + " from " + std::to_string(c.start.x) + "," +
                 std::to_string(c.start.y));
    // Declared outside the lambda because the polling loop never returns normally, and the
    // snapshot is needed after the run.
    Page before{};
    const auto outcome =
        test::runScreen({Input::Keyboard, c.start}, std::string("key ") + c.key, [&] {
          drawPattern();
          before = test::snapshot();
          grabAndDrawCursor();
          // The loop has no exit of its own. The run ends when the script is used up, which is why
          // a script mismatch is the expected status.
          for (;;) pollPointer();
        });
    EXPECT_EQ(outcome.status, headless::kStatusScriptMismatch) << outcome.message;
    EXPECT_EQ(pointerState.x, c.end.x);
    EXPECT_EQ(pointerState.y, c.end.y);
    // The cursor is still drawn at its last position here. Once it is erased, any difference from
    // the snapshot is a trace left by a move.
    eraseCursor();
    EXPECT_TRUE(test::pagesEqual(before, test::snapshot()));
  }
}

TEST_F(PointerTest, MouseMotionMovesTheCursorWithoutTrace) {
  Page before{};
  const auto outcome = test::runScreen({Input::Mouse, {10, 10}}, "move 200 150\nmove 639 349", [&] {
    drawPattern();
    before = test::snapshot();
    grabAndDrawCursor();
    for (;;) pollPointer();
  });
  EXPECT_EQ(outcome.status, headless::kStatusScriptMismatch) << outcome.message;
  EXPECT_EQ(pointerState.x, 639);
  EXPECT_EQ(pointerState.y, 349);
  // Only the cursor's first pixel fits on the screen here. The pattern has 14 at this spot, so 0
  // can only come from the cursor.
  EXPECT_EQ(test::pixel(639, 349), 0);  // the mask's corner
  eraseCursor();
  EXPECT_TRUE(test::pagesEqual(before, test::snapshot()));
}

struct CodeCase {
  Input input;
  const char* script;
  int code;  // 0: the poll never answers and the script runs out
};

TEST_F(PointerTest, PollGivesTheCodeOfEachKeyOrButtonCombination) {
  // Mouse codes add up as left 1, right 2 and middle 4, so left with middle gives 5. Enter, Esc,
  // Y, T and O give 1 to 5 in either letter case, but only when the keyboard is the input device;
  // with a mouse the same keys give no code.
  const CodeCase cases[] = {
      {Input::Keyboard, "key enter", 1},
      {Input::Keyboard, "key esc", 2},
      {Input::Keyboard, "key y", 3},
      {Input::Keyboard, "key Y", 3},
      {Input::Keyboard, "key t", 4},
      {Input::Keyboard, "key T", 4},
      {Input::Keyboard, "key o", 5},
      {Input::Keyboard, "key O", 5},
      {Input::Keyboard, "key a", 0},
      {Input::Keyboard, "key 5", 0},
      {Input::Keyboard, "key end", 0},
      {Input::Keyboard, "key f1", 0},
      {Input::Mouse, "press left\nrelease", 1},
      {Input::Mouse, "press right\nrelease", 2},
      {Input::Mouse, "press left right\nrelease", 3},
      {Input::Mouse, "press middle\nrelease", 4},
      {Input::Mouse, "press left middle\nrelease", 5},
      {Input::Mouse, "press right middle\nrelease", 6},
      {Input::Mouse, "press left right middle\nrelease", 7},
      {Input::Mouse, "key enter", 0},
      {Input::Mouse, "key y", 0},
      {Input::Mouse, "key o", 0},
      {Input::Mouse, "key 8", 0},
  };
  for (const CodeCase& c : cases) {
    SCOPED_TRACE(std::string(c.input == Input::Mouse ? "mouse: " : "keyboard: ") + c.script);
    int got = 0;
    const auto outcome = test::runScreen({c.input, {100, 100}}, c.script, [&] {
      grabAndDrawCursor();
      while (got == 0) got = static_cast<int>(pollPointer());
      eraseCursor();
      waitInputRelease();
    });
    EXPECT_EQ(got, c.code);
    // An answered poll is followed by a release wait that the script's release ends.
    EXPECT_EQ(outcome.status, c.code == 0 ? headless::kStatusScriptMismatch : 0) << outcome.message;
    // Holds for unanswered polls too: key 8, which moves the keyboard pointer, must not move it
    // when the mouse is the input.
    EXPECT_EQ(pointerState.x, 100);
    EXPECT_EQ(pointerState.y, 100);
  }
}

TEST_F(PointerTest, ReleaseWaitDiscardsWhatAHeldKeyTypes) {
  int next = -1;
  const auto outcome = test::runScreen({Input::Keyboard}, "hold a\nwait 600\nunhold a\nkey b", [&] {
    // Waits for the first typed character, so that the release wait begins while the key is still
    // down.
    while (!keyPressed()) {
    }
    // The held key goes on repeating during the 600 wait. Those characters must be gone
    // afterwards, or the next read would return 'a' instead of 'b'.
    waitKeyRelease();
    next = readKey();
    waitKeyRelease();
  });
  EXPECT_EQ(outcome.status, 0) << outcome.message;
  EXPECT_EQ(next, 'b');
}

TEST_F(PointerTest, ReleaseWaitWithNoKeyDownEmptiesTheBuffer) {
  // Starts as true so that the test fails if the lambda stops before the buffer is checked.
  bool left = true;
  const auto outcome = test::runScreen({Input::Keyboard}, "key a", [&] {
    while (!keyPressed()) {
    }
    // Lets the key come up while its character stays unread, so the wait below meets a full buffer
    // with no key down.
    while (keyHeld()) {
    }
    waitKeyRelease();
    left = keyPressed();
  });
  EXPECT_EQ(outcome.status, 0) << outcome.message;
  EXPECT_FALSE(left);
}

TEST_F(PointerTest, PollKeysReadsAnExtendedKeyAsTwoPolls) {
  int first = -1, second = -1;
  const auto outcome = test::runScreen({Input::Keyboard}, "key end", [&] {
    while (!keyPressed()) {
    }
    // An extended key arrives as a zero followed by its scan code. pollKeys reads one of them per
    // call, so the second is taken for a typed letter, whereas pollPointer gives no code for the
    // same key.
    first = static_cast<int>(pollKeys());
    second = static_cast<int>(pollKeys());
  });
  EXPECT_EQ(outcome.status, 0) << outcome.message;
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 5);  // the scan code of End is the letter O
}

TEST_F(PointerTest, PollKeysAnswersWithoutMovingThePointer) {
  // The keys 8 and 6 would move the pointer in pollPointer. Here they must give 0 and leave it
  // alone.
  const std::pair<const char*, int> cases[] = {{"enter", 1}, {"esc", 2}, {"y", 3}, {"t", 4},
                                               {"o", 5},     {"8", 0},   {"6", 0}};
  for (const auto& [key, code] : cases) {
    SCOPED_TRACE(key);
    // Starts at -1 because 0 is a valid answer.
    int got = -1;
    const auto outcome =
        test::runScreen({Input::Keyboard, {100, 100}}, std::string("key ") + key, [&] {
          while (!keyPressed()) {
          }
          got = static_cast<int>(pollKeys());
        });
    EXPECT_EQ(outcome.status, 0) << outcome.message;
    EXPECT_EQ(got, code);
    EXPECT_EQ(pointerState.x, 100);
    EXPECT_EQ(pointerState.y, 100);
  }
}

}  // namespace
}  // namespace clayvane
