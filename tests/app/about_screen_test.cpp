// The About panel: its lines, colours and places, and which input dismisses it.
#include "app/about_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/graphics.h"
#include "platform/mouse.h"
#include "screen_fixture.h"
#include "text/product_info.h"

namespace clayvane {
namespace {

using test::Input;
using test::rectIs;
using test::textIs;

constexpr Point kAway{600, 300};

class AboutScreenTest : public test::ScreenTest {};

// The left pixel of a text centred on the 80-column grid at a 1-based row.
int centredX(std::string_view text) {
  const int column = (80 - static_cast<int>(text.size())) / 2;
  return (column - 1) * 8;
}

::testing::AssertionResult lineShown(int row, int colour, std::string_view text) {
  return textIs(centredX(text), (row - 1) * 8, text, colour, 7);
}

TEST_F(AboutScreenTest, PanelShowsTheProductAndCredits) {
  for (const Input input : {Input::Mouse, Input::Keyboard}) {
    SCOPED_TRACE(input == Input::Mouse ? "mouse" : "keyboard");
    ASSERT_EQ(test::runScreen({input, kAway}, "", [] { aboutScreen(); }).status, 3);
    // Raised light grey panel.
    EXPECT_TRUE(rectIs(120, 37, 499, 37, 15));
    EXPECT_TRUE(rectIs(120, 37, 120, 176, 15));
    EXPECT_TRUE(rectIs(120, 177, 500, 177, 8));
    EXPECT_TRUE(rectIs(500, 37, 500, 177, 8));
    EXPECT_TRUE(rectIs(121, 38, 499, 54, 7));
    EXPECT_TRUE(lineShown(8, 0, "CLAYVANE 3D - Version 1.00"));
    EXPECT_TRUE(lineShown(9, 4, "a pottery tools for VRML"));
    EXPECT_TRUE(lineShown(12, 1, "Program and Design :"));
    EXPECT_TRUE(lineShown(14, 8, kCreditAuthor));
    EXPECT_TRUE(lineShown(16, 8, kProductWebAddress));
    EXPECT_TRUE(lineShown(17, 8, kCreditEmail));
    EXPECT_TRUE(lineShown(20, 1,
                          input == Input::Mouse ? "Click right mouse button to continue..."
                                                : "Press ESC to continue..."));
  }
}

struct DismissCase {
  const char* name;
  Input input;
  const char* script;
  bool dismissed;
};

TEST_F(AboutScreenTest, OnlyTheRightButtonOrEscDismisses) {
  const DismissCase cases[] = {
      {"right button", Input::Mouse, "press right\nrelease\n", true},
      {"left button", Input::Mouse, "press left\nrelease\n", false},
      {"both buttons", Input::Mouse, "press left right\nrelease\n", false},
      {"Esc with a mouse", Input::Mouse, "key esc\n", false},
      {"Esc without a mouse", Input::Keyboard, "key esc\n", true},
      {"another key without a mouse", Input::Keyboard, "key a\nkey enter\n", false},
      {"a key, then Esc", Input::Keyboard, "key a\nkey esc\n", true},
  };
  for (const DismissCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = test::runScreen({c.input, kAway}, c.script, [] { aboutScreen(); });
    EXPECT_EQ(run.status, c.dismissed ? 0 : 3) << run.message;
    // The panel stays on the screen either way.
    EXPECT_TRUE(lineShown(8, 0, "CLAYVANE 3D - Version 1.00"));
  }
}

// A right button already down when the panel opens dismisses it at once, and the panel waits
// for the release before it returns.
TEST_F(AboutScreenTest, ButtonAlreadyDownDismissesAfterItsRelease) {
  int buttonsOnReturn = -1;
  const auto run = test::runScreen({Input::Mouse, kAway}, "press right\nrelease\n", [&] {
    while (mouseButtons() == 0) {
    }
    aboutScreen();
    buttonsOnReturn = mouseButtons();
  });
  EXPECT_EQ(run.status, 0) << run.message;
  EXPECT_EQ(buttonsOnReturn, 0);

  const auto held = test::runScreen({Input::Mouse, kAway}, "press right\n", [&] {
    while (mouseButtons() == 0) {
    }
    aboutScreen();
  });
  EXPECT_EQ(held.status, 3) << "returned with the button still down";
}

}  // namespace
}  // namespace clayvane
