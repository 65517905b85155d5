// Shared helpers for screen tests: a fixture that resets the shared state and works in a fresh
// temporary directory, a runner that starts a screen the way the program does (without the
// start-up notice) under a headless script, and pixel and page comparisons.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "shape/shape_store.h"
#include "support/files.h"

namespace clayvane::test {

enum class Input { Mouse, Keyboard };

struct ScreenRun {
  Input input = Input::Mouse;
  // Where the pointer starts: the keyboard pointer's position, or the host mouse position
  // before the script's first event.
  Point pointer{319, 174};
};

// Runs screen under script after the start-up set-up for the given input: graphics mode, the
// cursor images, the pointer, and the mouse range (with a mouse) or the fastest key repeat
// (without one). The script's own first line is preceded by "mouse on" or "mouse off".
// When the script runs out while the screen waits, the status is 3 and the screen stays as it
// was at that moment, so an open box can be inspected.
headless::RunOutcome runScreen(const ScreenRun& run, std::string_view script,
                               const std::function<void()>& screen);

// The same set-up, for a program of one's own inside runScript.
void setUpScreen(const ScreenRun& run);

// Joins script lines with line ends.
std::string scriptOf(std::initializer_list<std::string_view> lines);

// Pixel checks on a page (the active page by default).
int pixel(int x, int y, int page = 0);
::testing::AssertionResult rectIs(int x1, int y1, int x2, int y2, int colour, int page = 0);
// Pixels of the rectangle that are (not) the colour, for shapes with a known outline.
int countColour(int x1, int y1, int x2, int y2, int colour, int page = 0);

// Text in the 8 x 8 font from (x, y): every pixel of every cell is the colour where the glyph
// has its bit and the background elsewhere.
::testing::AssertionResult textIs(int x, int y, std::string_view text, int colour, int background,
                                  int page = 0);
// The open message box (or confirmation box, whose question gets " ?") shows this text,
// white on blue, where the box places it.
::testing::AssertionResult messageShown(std::string_view text, int page = 0);
::testing::AssertionResult questionShown(std::string_view question, int page = 0);

Page snapshot(int page = 0);
// Equal pages, or the first differing pixel and the number of differences.
::testing::AssertionResult pagesEqual(const Page& expected, const Page& actual);

// When the current test has failed, writes page 0 as <suite>.<test>.png and page 1 as
// <suite>.<test>.page1.png into the test-dumps directory.
void dumpPagesOnFailure();

// The profile held by a shape file of the shared Real48 fixtures (EXTREMES.POT, ...).
Profile fixtureProfile(std::string_view name);

// Base fixture: resets the shape store and the pointer, works in a fresh temporary directory,
// and dumps both pages when a test fails.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  const std::filesystem::path& dir() const { return tempDir_.path(); }

 private:
  TempDirectory tempDir_;
};

}  // namespace clayvane::test
