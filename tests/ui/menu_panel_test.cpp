// The menu strip: layout and colours, the click areas of the items, back and outside rules,
// keyboard use, the chosen item in yellow and the absence of a release wait before the loop.
#include "ui/menu_panel.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/graphics.h"
#include "platform/input_feed.h"
#include "screen_fixture.h"
#include "ui/pointer.h"

namespace clayvane {
namespace {

using test::Input;
using test::rectIs;
using test::textIs;

constexpr std::string_view kFileItems =
    "About     New       Load      Save      Export WRLDirectory Quit      ";
constexpr std::string_view kLabels[] = {"About     ", "New       ", "Load      ", "Save      ",
                                        "Export WRL", "Directory ", "Quit      "};
constexpr Point kAway{600, 300};

class MenuPanelTest : public test::ScreenTest {};

struct MenuArgs {
  bool backAllowed = true;
  bool outsideAllowed = false;
  std::string title = "RightClick=Main Menu";
};

// Runs the FILE menu's layout under the script; the result is empty while the menu is open.
struct MenuRun {
  headless::RunOutcome outcome;
  std::optional<int> result;
  int colourAfter = -1;
};

MenuRun runFileMenu(Input input, Point start, const std::string& script,
                    const MenuArgs& args = {}) {
  MenuRun run;
  run.outcome = test::runScreen({input, start}, script, [&] {
    run.result = menuPanel(3, 7, kFileItems, args.backAllowed, args.outsideAllowed, args.title);
    run.colourAfter = getcolor();
  });
  return run;
}

TEST_F(MenuPanelTest, StripItemsAndTitle) {
  const MenuRun run = runFileMenu(Input::Mouse, kAway, "");
  ASSERT_EQ(run.outcome.status, headless::kStatusScriptMismatch) << run.outcome.message;
  // Raised blue strip from (0, 0) to (100, 349).
  EXPECT_TRUE(rectIs(0, 0, 99, 0, 15));
  EXPECT_TRUE(rectIs(0, 0, 0, 348, 15));
  EXPECT_TRUE(rectIs(0, 349, 100, 349, 8));
  EXPECT_TRUE(rectIs(100, 0, 100, 349, 8));
  EXPECT_TRUE(rectIs(1, 1, 99, 15, 1));
  EXPECT_TRUE(rectIs(101, 0, 101, 349, 0)) << "the strip ends at x = 100";
  // Seven labels of ten characters, white, on rows 3 to 9 from column 2.
  for (int i = 0; i < 7; ++i)
    EXPECT_TRUE(textIs(8, 16 + 8 * i, kLabels[i], 15, 1)) << "item " << i + 1;
  EXPECT_TRUE(rectIs(1, 72, 99, 311, 1)) << "nothing between the items and the title";
  // A 20-character title breaks after 11 characters over rows 40 and 41, light cyan.
  EXPECT_TRUE(textIs(8, 312, "RightClick=", 11, 1));
  EXPECT_TRUE(textIs(8, 320, "Main Menu", 11, 1));
}

TEST_F(MenuPanelTest, ShortOrEmptyTitleStaysOnRowForty) {
  const struct { std::string title; } cases[] = {{"MAIN MENU"}, {""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const MenuRun run = runFileMenu(Input::Mouse, kAway, "", {true, false, c.title});
    ASSERT_EQ(run.outcome.status, headless::kStatusScriptMismatch) << run.outcome.message;
    EXPECT_TRUE(textIs(8, 312, c.title, 11, 1));
    EXPECT_TRUE(rectIs(8 + 8 * static_cast<int>(c.title.size()), 312, 99, 311 + 8, 1));
    EXPECT_TRUE(rectIs(1, 320, 99, 348, 1)) << "row 41 stays empty";
  }
}

// Clicks with the mouse (or Enter with the keyboard pointer) at one position.
struct ClickCase {
  const char* name;
  Point at;
  std::optional<int> result;  // empty: the menu stays open
};

TEST_F(MenuPanelTest, ItemClickAreasLeaveOutTheTopPixelLine) {
  const ClickCase cases[] = {
      {"row 3 top line", {50, 16}, std::nullopt},
      {"item 1 first line", {50, 17}, 1},
      {"item 1 last line", {50, 23}, 1},
      {"row 4 top line", {50, 24}, std::nullopt},
      {"item 2 New", {50, 25}, 2},
      {"item 7 last line", {50, 71}, 7},
      {"below the last item", {50, 72}, std::nullopt},
      {"far below", {50, 200}, std::nullopt},
      {"left edge x = 0", {0, 20}, std::nullopt},
      {"x = 1", {1, 20}, 1},
      {"x = 99", {99, 20}, 1},
      {"right edge x = 100", {100, 20}, std::nullopt},
      {"right of the strip", {300, 20}, std::nullopt},
  };
  for (const Input input : {Input::Mouse, Input::Keyboard}) {
    for (const ClickCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (input == Input::Mouse ? ", mouse" : ", keyboard"));
      const std::string script =
          input == Input::Mouse ? "click " + std::to_string(c.at.x) + " " + std::to_string(c.at.y)
                                : std::string("key enter");
      const MenuRun run = runFileMenu(input, input == Input::Mouse ? kAway : c.at, script);
      if (!c.result) {
        EXPECT_EQ(run.outcome.status, headless::kStatusScriptMismatch) << run.outcome.message;
        EXPECT_FALSE(run.result.has_value());
        continue;
      }
      ASSERT_EQ(run.outcome.status, 0) << run.outcome.message;
      EXPECT_EQ(run.result, c.result);
      EXPECT_EQ(run.colourAfter, 14);
      // Only the chosen item turned yellow.
      for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(textIs(8, 16 + 8 * i, kLabels[i], i + 1 == *c.result ? 14 : 15, 1))
            << "item " << i + 1;
    }
  }
}

struct RuleCase {
  const char* name;
  Input input;
  std::string script;
  MenuArgs args;
  std::optional<int> result;
};

TEST_F(MenuPanelTest, BackAndOutsideRules) {
  const MenuArgs noBack{false, false, ""};
  const MenuArgs outside{false, true, ""};
  const RuleCase cases[] = {
      {"right click, back allowed", Input::Mouse, "click 50 25 right", {}, 0},
      {"right click, no back", Input::Mouse, "click 50 25 right", noBack, std::nullopt},
      {"esc, back allowed", Input::Keyboard, "key esc", {}, 0},
      {"esc, no back", Input::Keyboard, "key esc", noBack, std::nullopt},
      {"esc with a mouse", Input::Mouse, "key esc", {}, std::nullopt},
      {"both buttons", Input::Mouse, "press left right\nrelease", {}, std::nullopt},
      {"y, t and o", Input::Keyboard, "key y\nkey t\nkey o", {}, std::nullopt},
      {"outside allowed, right of strip", Input::Mouse, "click 300 20", outside, 255},
      {"outside allowed, x = 100", Input::Mouse, "click 100 20", outside, 255},
      {"outside allowed, x = 0", Input::Mouse, "click 0 20", outside, 255},
      {"outside allowed, between items", Input::Mouse, "click 50 24", outside, std::nullopt},
      {"outside allowed, item", Input::Mouse, "click 50 25", outside, 2},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const MenuRun run =
        runFileMenu(c.input, c.input == Input::Mouse ? kAway : Point{50, 25}, c.script, c.args);
    if (!c.result) {
      EXPECT_EQ(run.outcome.status, headless::kStatusScriptMismatch) << run.outcome.message;
      EXPECT_FALSE(run.result.has_value());
      continue;
    }
    ASSERT_EQ(run.outcome.status, 0) << run.outcome.message;
    EXPECT_EQ(run.result, c.result);
    if (*c.result == 0 || *c.result == 255) {
      EXPECT_EQ(run.colourAfter, 15);
      for (int i = 0; i < 7; ++i) EXPECT_TRUE(textIs(8, 16 + 8 * i, kLabels[i], 15, 1));
    }
  }
}

TEST_F(MenuPanelTest, KeyboardPointerMovedOntoAnItem) {
  // From (319, 174): 27 steps left of 10 pixels reach x = 49, 15 steps up reach y = 24, one
  // Down arrow y = 25: item 2.
  std::string script;
  for (int i = 0; i < 27; ++i) script += "key 4\n";
  for (int i = 0; i < 15; ++i) script += "key 8\n";
  script += "key down\nkey enter";
  const MenuRun run = runFileMenu(Input::Keyboard, {319, 174}, script);
  ASSERT_EQ(run.outcome.status, 0) << run.outcome.message;
  EXPECT_EQ(run.result, 2);
}

TEST_F(MenuPanelTest, LongLabelHighlightedOverTwoRows) {
  std::optional<int> result;
  const auto outcome = test::runScreen({Input::Mouse, kAway}, "click 50 20", [&] {
    result = menuPanel(3, 1, "Twelve chars", true, false, "");
  });
  ASSERT_EQ(outcome.status, 0) << outcome.message;
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(textIs(8, 16, "Twelve char", 14, 1));
  EXPECT_TRUE(textIs(8, 24, "s", 14, 1));
}

TEST_F(MenuPanelTest, ButtonAlreadyDownChoosesAtOnce) {
  // The button is down over item 1 when the menu opens and stays down: the item is chosen and
  // highlighted at once, and the menu then waits for the release. A menu that waited for a
  // release before its loop would show no highlight.
  const auto outcome = test::runScreen({Input::Mouse, kAway}, "wait 50", [&] {
    feedMousePosition(50, 20);
    feedMouseButtons(1);
    menuPanel(3, 7, kFileItems, false, false, "");
  });
  ASSERT_EQ(outcome.status, headless::kStatusScriptMismatch) << outcome.message;
  EXPECT_TRUE(textIs(8, 16, kLabels[0], 14, 1));
  for (int i = 1; i < 7; ++i) EXPECT_TRUE(textIs(8, 16 + 8 * i, kLabels[i], 15, 1));
}

}  // namespace
}  // namespace clayvane
