// The whole program in-process on a script: start-up order and state, the MAIN MENU and FILE
// menu with their titles, back rules, guards and messages, the commands they reach, and Quit.
#include "app/main_program.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/disk.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "shape/shape_store.h"
#include "support/headless_support.h"

namespace clayvane {
namespace {

using test::pixel;
using test::rectIs;
using test::textIs;

// Script pieces, with a mouse.
constexpr const char* kDismissAbout = "press right\nrelease\n";
// Must start from the MAIN MENU: the first click opens 2D SHAPER, the second places a vertex to
// the right of the axis at x 319, and the right button returns to the menu.
constexpr const char* kOneVertex = "click 50 28\nclick 400 100\npress right\nrelease\n";
constexpr const char* kPreview = "click 50 36\n";
// The click pieces rely on the menu that is open. Rows are 8 pixels high from y 16, so a click
// lands 4 pixels into its row: y 20 is FILE in the MAIN MENU but About in the FILE menu, and y 28
// is 2D SHAPER or New.
constexpr const char* kFile = "click 50 20\n";
constexpr const char* kAbout = "click 50 20\n";
constexpr const char* kNew = "click 50 28\n";
constexpr const char* kLoad = "click 50 36\n";
constexpr const char* kSave = "click 50 44\n";
constexpr const char* kExport = "click 50 52\n";
constexpr const char* kDirectory = "click 50 60\n";
constexpr const char* kQuit = "click 50 68\n";
constexpr const char* kOk = "click 320 111\n";
constexpr const char* kYes = "click 280 111\n";
constexpr const char* kNo = "click 357 111\n";
// Ends the scripts that read menu labels afterwards, because a pointer left on the strip could
// cover the text being compared.
constexpr const char* kPark = "move 600 300\n";

constexpr const char* kNeed2For3D = "At least it is required 2 vertexes shape to view 3D !";
constexpr const char* kNeed2ForVrml = "At least it is required 2 vertexes to generate VRML file !";
constexpr const char* kNothingToSave = "There is no object to save !";

class MainProgramTest : public test::ScreenTest {
 protected:
  // Plays the script against a complete program run from start-up, so a later step is tested by
  // replaying the earlier ones. Status 3 means the script ran out while the program was still
  // waiting for input, which leaves the screen to be inspected; status 0 means mainProgram
  // returned.
  static headless::RunOutcome run(const std::string& script, bool mouse = true) {
    return test::runTestScript(std::string(mouse ? "mouse on\n" : "mouse off\n") + script,
                               [] { return mainProgram(); });
  }
};

bool mainMenuShown() {
  return textIs(8, 312, "MAIN MENU", 11, 1) && textIs(8, 16, "FILE", 15, 1) &&
         textIs(8, 24, "2D SHAPER", 15, 1) && textIs(8, 32, "3D PREVIEW", 15, 1);
}

// The hint names the input that goes back: "RightClick=" with a mouse, "Esc=" without. Label i
// sits at y 16 + 8 * i, so Quit, with i = 6, is at y 64 and is hit by the click at y 68.
bool fileMenuShown(std::string_view hint) {
  const char* labels[] = {"About", "New", "Load", "Save", "Export WRL", "Directory", "Quit"};
  for (int i = 0; i < 7; ++i)
    if (!textIs(8, 16 + 8 * i, labels[i], 15, 1)) return false;
  return textIs(8, 312, hint, 11, 1) && textIs(8, 320, "Main Menu", 11, 1);
}

TEST_F(MainProgramTest, StartsWithAboutThenTheMainMenuOverTheView) {
  // An empty script stops at the first wait, which is the About panel.
  ASSERT_EQ(run("").status, 3);
  EXPECT_TRUE(textIs(152, 152, "Click right mouse button to continue...", 1, 7));

  ASSERT_EQ(run(std::string(kDismissAbout) + kPark).status, 3);
  EXPECT_TRUE(mainMenuShown());
  EXPECT_TRUE(rectIs(319, 0, 319, 349, 12)) << "the light-red axis";
  // A point on the strip below the last menu label and above the title, so it shows the bare
  // background colour.
  EXPECT_EQ(pixel(50, 200), 1);
  EXPECT_EQ(pixel(100, 200), 8) << "the strip's dark grey right edge";
  EXPECT_EQ(shapeStore.currentFileName, "NONAME");
  EXPECT_EQ(shapeStore.currentDirectory, getDir(0));
  EXPECT_EQ(shapeStore.profile.count, 0);
  EXPECT_TRUE(shapeStore.running);
}

// The notice needs its own answer, "key o", before About appears, so keyboard scripts begin with
// one more step than mouse scripts.
TEST_F(MainProgramTest, WithoutMouseTheNoticeComesBeforeAbout) {
  ASSERT_EQ(run("", false).status, 3);
  EXPECT_TRUE(test::messageShown("Mouse Driver is not active, use your Keyboard instead."));
  ASSERT_EQ(run("key o\n", false).status, 3);
  EXPECT_TRUE(textIs(216, 152, "Press ESC to continue...", 1, 7));
  ASSERT_EQ(run("key o\nkey esc\n", false).status, 3);
  EXPECT_TRUE(mainMenuShown());
}

struct GuardCase {
  const char* name;
  // Adds one vertex before the steps, which start from the MAIN MENU in either case.
  bool oneVertex;
  std::string steps;
  const char* message;  // nullptr: the command runs
};

TEST_F(MainProgramTest, GuardsRefuseWithTheirMessages) {
  const GuardCase cases[] = {
      {"3D PREVIEW, 0 vertices", false, kPreview, kNeed2For3D},
      {"3D PREVIEW, 1 vertex", true, kPreview, kNeed2For3D},
      {"Save, 0 vertices", false, std::string(kFile) + kSave, kNothingToSave},
      {"Export WRL, 0 vertices", false, std::string(kFile) + kExport, kNeed2ForVrml},
      {"Export WRL, 1 vertex", true, std::string(kFile) + kExport, kNeed2ForVrml},
  };
  for (const GuardCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string start = std::string(kDismissAbout) + (c.oneVertex ? kOneVertex : "");
    // Without an answer in the script the run halts with the message still showing. The expected
    // counts also rely on each run starting with an empty profile, since a case without vertices
    // follows one that placed a vertex.
    ASSERT_EQ(run(start + c.steps).status, 3);
    EXPECT_TRUE(test::messageShown(c.message));
    EXPECT_EQ(shapeStore.profile.count, c.oneVertex ? 1 : 0);
    // After Ok the same menu comes back.
    ASSERT_EQ(run(start + c.steps + kOk + kPark).status, 3);
    // Compares the text of the steps: 3D PREVIEW is the one guarded command here reached from the
    // MAIN MENU, so the others must return to the FILE menu.
    if (c.steps == kPreview) {
      EXPECT_TRUE(mainMenuShown());
    } else {
      EXPECT_TRUE(fileMenuShown("RightClick="));
    }
  }
}

// Save needs just one vertex, while Export WRL refuses the same shape. The name field opens filled
// with the current file name.
TEST_F(MainProgramTest, SaveRunsWithOneVertex) {
  ASSERT_EQ(run(std::string(kDismissAbout) + kOneVertex + kFile + kSave).status, 3);
  EXPECT_TRUE(textIs(240, 48, "SAVING POTTERY DATA", 9, 1));
  EXPECT_TRUE(textIs(368, 72, "NONAME", 15, 0));
}

struct CommandCase {
  const char* name;
  const char* step;
  // A callable, because the screen can be compared only after the case's run has drawn it.
  std::function<bool()> shown;
};

// With an empty profile the other FILE commands run.
TEST_F(MainProgramTest, EmptyProfileCommandsRun) {
  // The Load case expects no *.POT file in the directory the tests run in; one present there would
  // change the outcome.
  const CommandCase cases[] = {
      {"About", kAbout, [] { return textIs(208, 56, "CLAYVANE 3D - Version 1.00", 0, 7); }},
      {"New", kNew, [] { return test::questionShown("Are you sure want to start over"); }},
      {"Load", kLoad,
       [] { return test::messageShown("Can not found file *.POT on the active directory !"); }},
      {"Directory", kDirectory, [] { return textIs(224, 48, "CHANGE DRIVE/DIRECTORY", 9, 1); }},
      {"Quit", kQuit, [] { return test::questionShown("Are you sure want to quit"); }},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(run(std::string(kDismissAbout) + kFile + c.step).status, 3);
    EXPECT_TRUE(c.shown());
  }
  // 2D SHAPER from the MAIN MENU.
  ASSERT_EQ(run(kDismissAbout + std::string("click 50 28\n")).status, 3);
  EXPECT_TRUE(textIs(0, 0, "2D SHAPE EDITOR", 10, 0));
}

TEST_F(MainProgramTest, NewClearsTheShapeAndKeepsTheName) {
  const std::string start = std::string(kDismissAbout) + kOneVertex + kFile;
  // Answering No must leave the vertex in place, which shows that the shape is cleared by the
  // answer and not by opening the question.
  ASSERT_EQ(run(start + kNew + kNo + kPark).status, 3);
  EXPECT_EQ(shapeStore.profile.count, 1);
  EXPECT_TRUE(fileMenuShown("RightClick="));
  ASSERT_EQ(run(start + kNew + kYes + kPark).status, 3);
  EXPECT_EQ(shapeStore.profile.count, 0);
  EXPECT_EQ(shapeStore.currentFileName, "NONAME");
  EXPECT_TRUE(fileMenuShown("RightClick="));
}

TEST_F(MainProgramTest, BackRulesOfTheMenus) {
  // The right button does nothing in the MAIN MENU and Esc nothing in either menu with a mouse.
  ASSERT_EQ(run(std::string(kDismissAbout) + "press right\nrelease\nkey esc\n" + kPark).status, 3);
  EXPECT_TRUE(mainMenuShown());
  ASSERT_EQ(run(std::string(kDismissAbout) + kFile + "key esc\n" + kPark).status, 3);
  EXPECT_TRUE(fileMenuShown("RightClick="));
  // The right button goes back from the FILE menu.
  ASSERT_EQ(run(std::string(kDismissAbout) + kFile + "press right\nrelease\n" + kPark).status, 3);
  EXPECT_TRUE(mainMenuShown());
  // Without a mouse, Esc goes back from the FILE menu and does nothing in the MAIN MENU.
  // The notice, About, then the keyboard pointer from (319, 174) to (49, 20) and Enter.
  const std::string keys = "key o\nkey esc\ntype " + std::string(27, '4') + "\ntype " +
                           std::string(15, '8') + "\nkey up\nkey up\nkey up\nkey up\nkey enter\n";
  // Each typed digit moves the pointer 10 pixels and each arrow key 1: 319 - 27 * 10 = 49 across,
  // and 174 - 15 * 10 - 4 = 20 down, which is the middle of the FILE row.
  ASSERT_EQ(run(keys, false).status, 3);
  EXPECT_TRUE(fileMenuShown("Esc="));
  // The pointer then moves off the strip, so that it covers no label.
  const std::string park = "type " + std::string(30, '6') + "\n";
  // Thirty steps to the right take the pointer from x 49 to 349, well past the strip's edge at x
  // 100.
  ASSERT_EQ(run(keys + "key esc\n" + park, false).status, 3);
  EXPECT_TRUE(mainMenuShown());
  // The second Esc arrives when the MAIN MENU is already open. Status 3 shows that it did not end
  // the program.
  ASSERT_EQ(run(keys + "key esc\nkey esc\n" + park, false).status, 3);
  EXPECT_TRUE(mainMenuShown());
}

TEST_F(MainProgramTest, QuitAsksAndEndsOnlyOnYes) {
  const std::string start = std::string(kDismissAbout) + kFile + kQuit;
  ASSERT_EQ(run(start + kNo + kPark).status, 3);
  EXPECT_TRUE(fileMenuShown("RightClick="));
  EXPECT_TRUE(shapeStore.running);

  // The one run in this file that ends by itself: Yes clears the running flag and mainProgram
  // returns, giving status 0 instead of 3.
  const auto quit = run(start + kYes);
  EXPECT_EQ(quit.status, 0) << quit.message;
  EXPECT_FALSE(shapeStore.running);
  EXPECT_FALSE(graphicsActive());
}

}  // namespace
}  // namespace clayvane
