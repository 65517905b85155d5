// The 2D SHAPER with a mouse and with the keyboard alone: adding vertices, the hit square, the
// Modify Vertex menu with Move, Delete and Cancel, the full profile, the drawing half, and the
// stored coordinates on the way out.
#include "editor/shape_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_script.h"
#include "platform/graphics.h"
#include "platform/input_internal.h"
#include "screen_fixture.h"
#include "shape/shape_store.h"
#include "ui/pointer.h"

namespace clayvane {
namespace {

using test::EditorScript;
using test::Input;
using test::rectIs;
using test::textIs;

// Runs the shape editor against scripted mouse and keyboard input and checks the profile it leaves
// in the global shapeStore and the pixels it draws. A test fills the profile, builds a script from
// kStart, runs it through runScreen and looks at the status before the results. Status 0 means the
// editor returned; kStatusScriptMismatch is expected where the script runs out while the editor
// still waits, which leaves its screen to be inspected. Screen x is stored x plus 320 and y is the
// same in both. ShapeEditorTest repeats its tests for both devices, while EditorDeviceTest holds
// those whose result depends on one device.
constexpr Point kStart{500, 300};

class ShapeEditorTest : public test::ScreenTest, public ::testing::WithParamInterface<Input> {
 protected:
  // Uses the same device and start point as run(), so script and screen agree on where the pointer
  // begins.
  EditorScript script() const { return EditorScript(GetParam(), kStart); }

  // Overwrites only the slots it needs: entries past count keep their old values, and the list
  // must fit the vertex array because nothing here checks its size.
  void setProfile(const std::vector<ProfileVertex>& vertices) {
    shapeStore.profile.count = static_cast<int>(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) shapeStore.profile.vertices[i] = vertices[i];
  }
  std::vector<ProfileVertex> profile() const {
    // Copies just the first count entries, so leftovers from a longer profile stay out of the
    // comparison.
    return {shapeStore.profile.vertices.begin(),
            shapeStore.profile.vertices.begin() + shapeStore.profile.count};
  }
  headless::RunOutcome run(const EditorScript& s) {
    return test::runScreen({GetParam(), kStart}, s.text(), [] { shapeEditor(); });
  }
  // The Modify Vertex menu is open: the strip with Move, Delete and Cancel.
  static bool modifyMenuShown() {
    // Recognises the menu by its text, position and colours together; "Move  " is padded to the
    // six characters of the other two items.
    return textIs(8, 16, "Move  ", 15, 1) && textIs(8, 24, "Delete", 15, 1) &&
           textIs(8, 32, "Cancel", 15, 1) && textIs(8, 312, "Modify     ", 11, 1) &&
           textIs(8, 320, "Vertex", 11, 1);
  }
};

void expectProfile(const std::vector<ProfileVertex>& actual,
                   const std::vector<ProfileVertex>& expected) {
  // A size mismatch leaves this helper before the loop can index past the end of actual. ASSERT
  // returns from the helper only, so the calling test carries on.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i].x, expected[i].x) << "vertex " << i + 1;
    EXPECT_EQ(actual[i].y, expected[i].y) << "vertex " << i + 1;
  }
}

TEST_P(ShapeEditorTest, SelectsOnEmptySpotsAppendVertices) {
  // Screen x 400 becomes stored 400 - 320 = 80 and 450 becomes 130; back then ends the editor, so
  // the status is 0.
  const auto outcome = run(script().select(400, 100).select(450, 200).back());
  ASSERT_EQ(outcome.status, 0) << outcome.message;
  expectProfile(profile(), {{80, 100}, {130, 200}});
  EXPECT_EQ(pointerState.lastInputCode, InputCode::Back);
}

TEST_P(ShapeEditorTest, NewSegmentAndCircleOverTheView) {
  const auto outcome = run(script().select(400, 100).select(400, 200).moveTo(600, 50));
  // There is no back in the script, so the editor is still open and the view is as last drawn. The
  // final moveTo takes the pointer away from the pixels checked below.
  ASSERT_EQ(outcome.status, headless::kStatusScriptMismatch) << outcome.message;
  // The segment runs from y 100 to 200 at x 400; the check starts at 104 and stops at 196 to leave
  // out the vertex marks, which reach 3 pixels from each end.
  EXPECT_TRUE(rectIs(400, 104, 400, 196, 14));
  EXPECT_EQ(test::pixel(403, 100), 14);
  EXPECT_EQ(test::pixel(403, 200), 14);
  EXPECT_TRUE(textIs(0, 0, "2D SHAPE EDITOR", 10, 0)) << "the view stays";
  EXPECT_TRUE(rectIs(319, 0, 319, 349, 12));
}

struct HitCase {
  int dx, dy;
  bool opensMenu;
};

TEST_P(ShapeEditorTest, HitSquareIsStrictlyLessThanFourPixels) {
  // Each offset is tested on its own, not as a distance: (3, 3) hits although it is about 4.2
  // pixels away, while (4, 3) misses because one offset of 4 is enough.
  const HitCase cases[] = {{3, 3, true},  {-3, -3, true}, {3, -3, true},  {0, 0, true},
                           {4, 0, false}, {0, 4, false},  {-4, 0, false}, {0, -4, false},
                           {4, 3, false}, {-3, 4, false}};
  for (const HitCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy));
    // Needed in every round, since a select that misses appends a vertex and would leave two for
    // the next case.
    setProfile({{80, 100}});
    const auto outcome = run(script().select(400 + c.dx, 100 + c.dy));
    ASSERT_EQ(outcome.status, headless::kStatusScriptMismatch) << outcome.message;
    EXPECT_EQ(modifyMenuShown(), c.opensMenu);
    EXPECT_EQ(shapeStore.profile.count, c.opensMenu ? 1 : 2);
    if (!c.opensMenu) {
      // With dx = 4 the select is at screen x 404, stored as 84, even though the editor has not
      // been left yet.
      EXPECT_EQ(shapeStore.profile.vertices[1].x, 80 + c.dx) << "left in stored form";
      EXPECT_EQ(shapeStore.profile.vertices[1].y, 100 + c.dy);
    }
  }
}

TEST_P(ShapeEditorTest, HitVertexChecksEveryVertex) {
  setProfile({{400, 100}, {500, 200}});
  // Called directly, hitVertex compares the point with the profile's numbers as they are, with no
  // 320 between them: 503 is 3 from 500, and 197 is 3 from 200.
  EXPECT_TRUE(hitVertex(503, 197));
  EXPECT_TRUE(hitVertex(397, 103));
  EXPECT_FALSE(hitVertex(504, 200));
  EXPECT_FALSE(hitVertex(450, 150));
  setProfile({});
  EXPECT_FALSE(hitVertex(0, 0));
}

TEST_P(ShapeEditorTest, MoveMarksTheLowestIndexInLightBlue) {
  // Both vertices are within reach of the select; the first one is marked and moved.
  setProfile({{80, 100}, {82, 101}});
  // The vertices are on screen at (400, 100) and (402, 101), so (401, 100) is one pixel or less
  // from both in x and y. Item 1 is Move, and the script stops before a new place is chosen.
  const auto outcome = run(script().select(401, 100).chooseItem(1).moveTo(600, 300));
  ASSERT_EQ(outcome.status, headless::kStatusScriptMismatch) << outcome.message;
  // These two pixels lie on the top and left edges of the first mark, outside the reach of the
  // second vertex's mark, which starts at x 399 and y 98.
  EXPECT_EQ(test::pixel(400, 97), 9);
  EXPECT_EQ(test::pixel(397, 100), 9);
  EXPECT_TRUE(textIs(0, 16, "Put selected vertex", 10, 0));
  EXPECT_TRUE(textIs(0, 24, "into its new location.", 10, 0));
  EXPECT_TRUE(rectIs(0, 0, 318, 15, 0)) << "the help text and the menu are gone";
  EXPECT_TRUE(rectIs(0, 32, 318, 349, 0));
  EXPECT_TRUE(rectIs(319, 0, 319, 349, 12)) << "the axis line stays";
}

TEST_P(ShapeEditorTest, MoveTakesTheNextSelectRightOfTheAxis) {
  setProfile({{80, 100}, {82, 101}, {150, 200}});
  const auto outcome =
      run(script().select(401, 100).chooseItem(1).select(500, 250).moveTo(600, 50).back());
  ASSERT_EQ(outcome.status, 0) << outcome.message;
  // 500 - 320 = 180 replaces the first vertex in its own slot; the other two keep their values and
  // order.
  expectProfile(profile(), {{180, 250}, {82, 101}, {150, 200}});
}

TEST_P(ShapeEditorTest, BackDuringMoveKeepsTheVertexAndTheEditor) {
  setProfile({{80, 100}, {150, 200}});
  // The back is spent on ending the move, so the script runs out with the editor still open.
  const auto outcome = run(script().select(400, 100).chooseItem(1).back().moveTo(600, 50));
  ASSERT_EQ(outcome.status, headless::kStatusScriptMismatch) << outcome.message;
  EXPECT_TRUE(textIs(0, 0, "2D SHAPE EDITOR", 10, 0)) << "the view is redrawn";
  EXPECT_EQ(test::pixel(400, 97), 14) << "without the light-blue mark";
  EXPECT_EQ(test::pixel(397, 100), 14);
  expectProfile(profile(), {{80, 100}, {150, 200}});

  // The back that ended the move does not end the editor: a select afterwards adds a vertex.
  setProfile({{80, 100}, {150, 200}});
  // The later select at (450, 250) is stored as (130, 250) in a third slot, which shows the move
  // was dropped and not left pending.
  const auto added = run(script().select(400, 100).chooseItem(1).back().select(450, 250).back());
  ASSERT_EQ(added.status, 0) << added.message;
  expectProfile(profile(), {{80, 100}, {150, 200}, {130, 250}});
}

TEST_P(ShapeEditorTest, DeleteRemovesTheLowestIndex) {
  setProfile({{80, 100}, {82, 101}, {150, 200}});
  // Item 2 is Delete. Both of the first two vertices are in reach, the lower index goes, and the
  // rest close up in order.
  const auto outcome = run(script().select(401, 100).chooseItem(2).back());
  ASSERT_EQ(outcome.status, 0) << outcome.message;
  expectProfile(profile(), {{82, 101}, {150, 200}});
}

TEST_P(ShapeEditorTest, CancelChangesNothing) {
  setProfile({{80, 100}, {150, 200}});
  // Item 3 is Cancel, which returns to the editor with the profile as it was.
  const auto outcome = run(script().select(400, 100).chooseItem(3).moveTo(600, 50));
  ASSERT_EQ(outcome.status, headless::kStatusScriptMismatch) << outcome.message;
  EXPECT_TRUE(textIs(0, 0, "2D SHAPE EDITOR", 10, 0)) << "back in the editor";
  expectProfile(profile(), {{80, 100}, {150, 200}});
}

TEST_P(ShapeEditorTest, DeletingEveryVertexKeepsTheEditorRunning) {
  setProfile({{80, 100}});
  // Deleting the only vertex leaves an empty profile; the next select becomes its first vertex, at
  // 450 - 320 = 130.
  const auto outcome =
      run(script().select(400, 100).chooseItem(2).select(450, 150).moveTo(600, 50).back());
  ASSERT_EQ(outcome.status, 0) << outcome.message;
  expectProfile(profile(), {{130, 150}});
}

TEST_P(ShapeEditorTest, NewSegmentStartsAtTheLastVertexAfterADelete) {
  // On screen these are (340, 100), (380, 150) and (420, 100). Once the third is deleted, a select
  // straight below the second gives a vertical segment that can be checked as a one-pixel-wide
  // rectangle.
  setProfile({{20, 100}, {60, 150}, {100, 100}});
  const auto outcome =
      run(script().select(420, 100).chooseItem(2).select(380, 250).moveTo(600, 50));
  ASSERT_EQ(outcome.status, headless::kStatusScriptMismatch) << outcome.message;
  EXPECT_TRUE(rectIs(380, 154, 380, 246, 14)) << "from (380, 150) down to the new vertex";
  // The deleted segment from (380, 150) to (420, 100) crossed this area, for example near (400,
  // 125), and the deleted vertex's mark lay in it too.
  EXPECT_EQ(test::countColour(400, 100, 440, 140, 14), 0) << "the deleted segment is gone";
}

std::vector<ProfileVertex> fullProfile() {
  std::vector<ProfileVertex> vertices;
  // The vertices run from (10, 20) to (250, 260), 20 apart in both directions, so a select can
  // reach at most one of them, and (600, 300) reaches none.
  for (int i = 0; i < MaxProfileVertices; ++i) vertices.push_back({10.0 + 20 * i, 20.0 + 20 * i});
  return vertices;
}

TEST_P(ShapeEditorTest, FourteenthVertexIsRefused) {
  setProfile(fullProfile());
  const auto open = run(script().select(600, 300));
  ASSERT_EQ(open.status, headless::kStatusScriptMismatch) << open.message;
  EXPECT_TRUE(test::messageShown("Can not add more 2D vertex !"));

  setProfile(fullProfile());
  const auto outcome = run(script().select(600, 300).ok());
  // The script holds no back: confirming the message is enough to end the editor.
  ASSERT_EQ(outcome.status, 0) << "the editor returns after the message: " << outcome.message;
  expectProfile(profile(), fullProfile());

  // Entering again shows all 13 vertices.
  const auto again = run(script().moveTo(620, 330));
  ASSERT_EQ(again.status, headless::kStatusScriptMismatch) << again.message;
  for (const ProfileVertex& v : fullProfile()) {
    const int x = 320 + static_cast<int>(v.x);
    const int y = static_cast<int>(v.y);
    // Checks the left edge and then the bottom edge of each mark, with the pointer parked at (620,
    // 330), clear of the last vertex at (570, 260).
    EXPECT_EQ(test::pixel(x - 3, y), 14) << x << ", " << y;
    EXPECT_EQ(test::pixel(x, y + 3), 14) << x << ", " << y;
  }
}

TEST_P(ShapeEditorTest, FullProfileCanStillMoveAVertex) {
  setProfile(fullProfile());
  // Only appending needs a free slot. A select on vertex 1 at 10 + 320 = 330 still opens the menu,
  // and the new place (335, 30) is stored as (15, 30).
  const auto outcome = run(script().select(330, 20).chooseItem(1).select(335, 30).back());
  ASSERT_EQ(outcome.status, 0) << outcome.message;
  std::vector<ProfileVertex> expected = fullProfile();
  expected[0] = {15, 30};
  expectProfile(profile(), expected);
}

TEST_P(ShapeEditorTest, EnteringAndLeavingKeepsStoredCoordinates) {
  // Whole numbers, an x on the axis, and fractions as a shape file holds them (six-byte reals).
  const std::vector<ProfileVertex> stored{{0, 10},
                                          {319, 349},
                                          {-5, 7},
                                          {0.099999999999909051, 0.33333333333303017},
                                          {123.45599999988917, -77.769999999902211},
                                          {-0.5, 1234567.890625}};
  setProfile(stored);
  const auto outcome = run(script().back());
  ASSERT_EQ(outcome.status, 0) << outcome.message;
  // The comparison is exact, so a conversion that lost even the last bit on the way in or out
  // would fail, as would one that rounded to pixels or clipped to the screen.
  expectProfile(profile(), stored);
}

// Runs every TEST_P above once per device and ends the test's name in Mouse or Keyboard.
INSTANTIATE_TEST_SUITE_P(Devices, ShapeEditorTest, ::testing::Values(Input::Mouse, Input::Keyboard),
                         [](const auto& paramInfo) {
                           return paramInfo.param == Input::Mouse ? "Mouse" : "Keyboard";
                         });

// Device-specific rules: the confined mouse, the keyboard pointer at the axis, both buttons.
class EditorDeviceTest : public test::ScreenTest {};

TEST_F(EditorDeviceTest, KeyboardReachesColumn320ButNot319) {
  std::vector<ProfileVertex> after;
  // The first enter, at column 319, is ignored; one step right reaches 320, where the second enter
  // stores x 0. A single vertex afterwards proves that the first had no effect.
  const auto outcome = test::runScreen(
      {Input::Keyboard, {319, 174}}, "key enter\nkey right\nkey enter\nkey esc", [&] {
        shapeEditor();
        after.assign(shapeStore.profile.vertices.begin(),
                     shapeStore.profile.vertices.begin() + shapeStore.profile.count);
      });
  ASSERT_EQ(outcome.status, 0) << outcome.message;
  expectProfile(after, {{0, 174}});
}

TEST_F(EditorDeviceTest, KeyboardEnterLeftOfTheAxisDoesNothing) {
  const auto outcome =
      test::runScreen({Input::Keyboard, {300, 174}}, "key enter", [] { shapeEditor(); });
  ASSERT_EQ(outcome.status, headless::kStatusScriptMismatch) << outcome.message;
  EXPECT_EQ(shapeStore.profile.count, 0);
  EXPECT_EQ(test::pixel(301, 175), 15) << "the cursor stays drawn";
}

TEST_F(EditorDeviceTest, KeyboardEnterLeftOfTheAxisDoesNotEndAMove) {
  shapeStore.profile.count = 1;
  shapeStore.profile.vertices[0] = {80, 100};
  EditorScript s(Input::Keyboard, kStart);
  // The select at 319 is on the axis and leaves the move pending; the one at 320 completes it, so
  // the only vertex ends at stored x 0.
  s.select(400, 100).chooseItem(1).select(319, 200).select(320, 210).back();
  const auto outcome = test::runScreen({Input::Keyboard, kStart}, s.text(), [] { shapeEditor(); });
  ASSERT_EQ(outcome.status, 0) << outcome.message;
  expectProfile({shapeStore.profile.vertices.begin(),
                 shapeStore.profile.vertices.begin() + shapeStore.profile.count},
                {{0, 210}});
}

TEST_F(EditorDeviceTest, MouseIsConfinedRightOfTheAxis) {
  // The click at x 100 is held at column 321 and stored as 1, so unlike the keyboard the mouse
  // does not get to stored x 0. The far corner (639, 349) gives (319, 349).
  const auto outcome =
      test::runScreen({Input::Mouse, {500, 100}},
                      "click 100 100\nclick 639 349\npress right\nrelease", [] { shapeEditor(); });
  ASSERT_EQ(outcome.status, 0) << outcome.message;
  expectProfile({shapeStore.profile.vertices.begin(), shapeStore.profile.vertices.begin() + 2},
                {{1, 100}, {319, 349}});
  EXPECT_EQ(shapeStore.profile.count, 2);
}

struct ConfinementCase {
  const char* name;
  std::vector<ProfileVertex> before;
  std::string script;
  std::vector<ProfileVertex> after;  // a click at x = 100 lands on column 321 (stored x 1)
};

TEST_F(EditorDeviceTest, MouseConfinementInEveryStateAndReleasedOnEveryWayOut) {
  std::vector<ProfileVertex> full;
  for (int i = 0; i < MaxProfileVertices; ++i) full.push_back({10.0 + 20 * i, 20.0 + 20 * i});
  // Clicks at x 50 pick Move, Delete or Cancel at y 20, 28 and 36, which works only if the
  // confinement is lifted for the menu. The following click at x 100 shows that it is back in
  // force afterwards.
  const ConfinementCase cases[] = {
      {"back at once", {}, "press right\nrelease", {}},
      {"while moving",
       {{80, 100}},
       "click 400 100\nclick 50 20\nclick 100 200\nclick 600 300 right",
       {{1, 200}}},
      {"after cancel",
       {{80, 100}},
       "click 400 100\nclick 50 36\nclick 100 200\nclick 600 300 right",
       {{80, 100}, {1, 200}}},
      {"after delete",
       {{80, 100}, {150, 200}},
       "click 400 100\nclick 50 28\nclick 100 250\nclick 600 300 right",
       {{150, 200}, {1, 250}}},
      {"full profile message", full, "click 600 300\nclick 320 110", full},
  };
  for (const ConfinementCase& c : cases) {
    SCOPED_TRACE(c.name);
    shapeStore.profile.count = static_cast<int>(c.before.size());
    for (std::size_t i = 0; i < c.before.size(); ++i) shapeStore.profile.vertices[i] = c.before[i];
    input::MouseState range;
    const auto outcome = test::runScreen({Input::Mouse, {500, 100}}, c.script, [&] {
      shapeEditor();
      // Read inside the screen function, directly after the editor returns, so it is the range the
      // editor itself left.
      range = input::mouse();
    });
    ASSERT_EQ(outcome.status, 0) << outcome.message;
    expectProfile({shapeStore.profile.vertices.begin(),
                   shapeStore.profile.vertices.begin() + shapeStore.profile.count},
                  c.after);
    // The menus after the editor need the whole screen.
    EXPECT_EQ(range.xMin, 0);
    EXPECT_EQ(range.yMin, 0);
    EXPECT_EQ(range.xMax, 639);
    EXPECT_EQ(range.yMax, 349);
  }
}

TEST_F(EditorDeviceTest, BothButtonsDoNothing) {
  // Pressing both buttons together counts as neither select nor back: no vertex is added, and the
  // editor is still waiting when the script ends.
  const auto outcome = test::runScreen(
      {Input::Mouse, {500, 100}}, "move 400 100\npress left right\nrelease", [] { shapeEditor(); });
  ASSERT_EQ(outcome.status, headless::kStatusScriptMismatch) << outcome.message;
  EXPECT_EQ(shapeStore.profile.count, 0);
}

}  // namespace
}  // namespace clayvane
