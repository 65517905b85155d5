// End-to-end mouse sessions of the built clayvane-replay: drawing, preview, Save, New, Load,
// Export WRL, Directory and back, Quit; the files they write and the screenshots they take.
#include "replay_session_support.h"

namespace clayvane {
namespace {

using namespace replay_session;

TEST_F(ReplaySessionTest, MouseSession) {
  std::string s = "mouse on\npress right\nrelease\nclick 50 28\n";
  for (const Point& p : kVaseClicks)
    s += "click " + std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
  s += "press right\nrelease\nmove 200 300\nshot main.png\n";
  s += "click 50 36\nkey X\nkey y\nshot preview.png\nkey esc\n";
  s += "click 50 20\nclick 50 44\ntype vase\nkey enter\n";  // FILE, Save as VASE
  s += "click 50 28\n" + std::string(test::kClickYes) + "move 200 300\nshot new.png\n";  // New, Yes
  s += "click 50 36\nclick 50 12\n" + std::string(test::kClickYes);       // Load VASE, Yes
  s += "click 50 52\nshot exported.png\n" + std::string(test::kClickOk);  // Export WRL, Ok
  s += "click 50 60\ntype " + dosPath(work_ / "SUB") + "\nkey enter\n";   // Directory SUB
  s += "click 50 44\nkey enter\n";                                        // Save, VASE proposed
  s += "click 50 60\ntype " + dosPath(work_) + "\nkey enter\n";           // Directory back
  s += "click 50 52\nshot overwrite.png\n" + std::string(test::kClickYes) +
       std::string(test::kClickOk);                     // Export over it
  s += "click 50 68\n" + std::string(test::kClickYes);  // Quit, Yes

  const ReplayResult run = replay(s);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");

  const Profile vase = profileOf(kVaseClicks);
  expectShapeFile(work_ / "VASE.POT", vase);
  EXPECT_EQ(test::readFileBytes(work_ / "SUB" / "VASE.POT"),
            test::readFileBytes(work_ / "VASE.POT"));
  EXPECT_FALSE(fs::exists(work_ / "SUB" / "VASE.WRL"));
  EXPECT_EQ(test::readFileBytes(work_ / "VASE.WRL"), expectedWorld(vase));

  const auto main = shot("main.png");
  ASSERT_TRUE(main.has_value());
  EXPECT_EQ(countOnPage(*main, 319, 0, 319, 300, 12), 301) << "the light-red axis";
  EXPECT_EQ(countOnPage(*main, 1, 1, 99, 300, 1) + countOnPage(*main, 1, 1, 99, 300, 15) +
                countOnPage(*main, 1, 1, 99, 300, 11),
            99 * 300)
      << "the blue menu strip with its texts";
  EXPECT_TRUE(pageTextIs(*main, 8, 312, "MAIN MENU", 11, 1));
  EXPECT_EQ((*main)[60 * kScreenWidth + 405], 14) << "a vertex of the yellow profile";

  const auto preview = shot("preview.png");
  ASSERT_TRUE(preview.has_value());
  EXPECT_GT(countOnPage(*preview, 0, 0, 639, 349, 14), 500) << "a yellow wireframe";

  const auto cleared = shot("new.png");
  ASSERT_TRUE(cleared.has_value());
  EXPECT_EQ(countOnPage(*cleared, 0, 0, 639, 349, 14), 0) << "New leaves no profile";

  const auto exported = shot("exported.png");
  ASSERT_TRUE(exported.has_value());
  EXPECT_TRUE(boxShows(*exported, "Generating VASE.WRL succeed..."));

  const auto overwrite = shot("overwrite.png");
  ASSERT_TRUE(overwrite.has_value());
  EXPECT_TRUE(boxShows(*overwrite, "Overwrite the old VASE.WRL file ?"));
}

// Every guard of the menus with 0 and with 1 vertex, Save running with 1, and Quit answered No
// then Yes, each screen taken as a shot while it is open.
TEST_F(ReplaySessionTest, GuardsWithNoneAndOneVertexThenQuitNoAndYes) {
  const std::string need3D = "At least it is required 2 vertexes shape to view 3D !";
  const std::string needVrml = "At least it is required 2 vertexes to generate VRML file !";
  std::string s = "mouse on\npress right\nrelease\n";
  s += "click 50 36\nshot preview0.png\n" + std::string(test::kClickOk);            // 3D PREVIEW
  s += "click 50 20\nclick 50 44\nshot save0.png\n" + std::string(test::kClickOk);  // FILE, Save
  s += "click 50 52\nshot export0.png\n" + std::string(test::kClickOk);             // Export WRL
  s += "press right\nrelease\n";                                                    // back
  s += "click 50 28\nclick 400 100\npress right\nrelease\n";                        // one vertex
  s += "click 50 36\nshot preview1.png\n" + std::string(test::kClickOk);
  s += "click 50 20\nclick 50 52\nshot export1.png\n" + std::string(test::kClickOk);
  s += "click 50 44\nshot save1.png\nkey esc\n";  // Save runs; Esc
  s += "click 50 68\n" + std::string(test::kClickNo) +
       "move 200 300\nshot quitno.png\n";               // Quit, No
  s += "click 50 68\n" + std::string(test::kClickYes);  // Quit, Yes
  const ReplayResult run = replay(s);
  EXPECT_EQ(run.status, 0) << run.err;

  const std::pair<const char*, std::string> messages[] = {
      {"preview0.png", need3D},  {"save0.png", "There is no object to save !"},
      {"export0.png", needVrml}, {"preview1.png", need3D},
      {"export1.png", needVrml},
  };
  for (const auto& [name, message] : messages) {
    const auto page = shot(name);
    ASSERT_TRUE(page.has_value()) << name;
    EXPECT_TRUE(boxShows(*page, message)) << name;
  }
  const auto save = shot("save1.png");
  ASSERT_TRUE(save.has_value());
  EXPECT_TRUE(pageTextIs(*save, 240, 48, "SAVING POTTERY DATA", 9, 1));
  EXPECT_FALSE(fs::exists(work_ / "NONAME.POT"));
  const auto menu = shot("quitno.png");
  ASSERT_TRUE(menu.has_value());
  EXPECT_TRUE(pageTextIs(*menu, 8, 312, "RightClick=", 11, 1));
  EXPECT_TRUE(pageTextIs(*menu, 8, 64, "Quit", 15, 1));
}

// A click that comes while a menu draws its cursor is taken: the Quit question opens. Before,
// the press and the release were both applied between two button readings and the click lost.
TEST_F(ReplaySessionTest, ClickRightAfterAMenuOpensIsTaken) {
  const ReplayResult run = replay(
      "press right\nrelease\nclick 50 28\nclick 420 50\nclick 600 300 right\nclick 50 20\n"
      "click 50 60\nshot d.png\nkey esc\nclick 50 68\nshot q.png\n");
  EXPECT_EQ(run.status, 3) << run.err;  // the script ends while the question waits
  const auto directory = shot("d.png");
  ASSERT_TRUE(directory.has_value());
  EXPECT_TRUE(pageTextIs(*directory, 8, 56, "Directory", 14, 1)) << "the chosen item in yellow";
  const auto question = shot("q.png");
  ASSERT_TRUE(question.has_value());
  EXPECT_TRUE(boxShows(*question, "Are you sure want to quit ?"));
}

// A shot after typing into a field shows the field after it took the key, not before.
TEST_F(ReplaySessionTest, ShotAfterTypingShowsTheTypedText) {
  const ReplayResult run = replay(
      "press right\nrelease\nclick 50 28\nclick 400 100\nclick 600 300 right\nclick 50 20\n"
      "click 50 44\nshot a.png\ntype A\nshot b.png\n");
  EXPECT_EQ(run.status, 3) << run.err;
  const auto before = shot("a.png");
  const auto after = shot("b.png");
  ASSERT_TRUE(before.has_value() && after.has_value());
  // The file-name field at column 47, row 10: white text on black, then the "_" cursor.
  EXPECT_TRUE(pageTextIs(*before, 368, 72, "NONAME_", 15, 0));
  EXPECT_TRUE(pageTextIs(*after, 368, 72, "A_      ", 15, 0));
}

// The 3D PREVIEW reads only keys: a click there is not kept for the MAIN MENU that follows,
// where it would have opened the FILE menu.
TEST_F(ReplaySessionTest, ClickInThePreviewDoesNotFireInTheMenuAfter) {
  const ReplayResult run = replay(
      "press right\nrelease\nclick 50 28\nclick 400 100\nclick 420 200\n"
      "click 600 300 right\nclick 50 36\nclick 50 20\nkey esc\nmove 200 300\nshot m.png\n");
  EXPECT_EQ(run.status, 3) << run.err;
  const auto menu = shot("m.png");
  ASSERT_TRUE(menu.has_value());
  EXPECT_TRUE(pageTextIs(*menu, 8, 312, "MAIN MENU", 11, 1));
  EXPECT_TRUE(pageTextIs(*menu, 8, 16, "FILE", 15, 1)) << "FILE not chosen";
}

// A folder without write bits is read-only for Save and Export WRL, also for root: both show
// the message of a failed write and the folder stays empty.
TEST_F(ReplaySessionTest, SaveAndExportInAReadOnlyFolderFail) {
  std::string s = "mouse on\npress right\nrelease\nclick 50 28\n";  // 2D SHAPER
  s += "click 405 60\nclick 390 80\npress right\nrelease\n";        // two vertices, back
  s += "click 50 20\nclick 50 60\ntype " + dosPath(work_ / "SUB") + "\nkey enter\n";
  s += "click 50 44\ntype vase\nkey enter\nshot save.png\n" + std::string(test::kClickOk);  // Save
  s += "click 50 52\nshot export.png\n" + std::string(test::kClickOk);  // Export WRL
  s += "click 50 68\n" + std::string(test::kClickYes);                  // Quit, Yes
  fs::permissions(work_ / "SUB", fs::perms::owner_read | fs::perms::owner_exec |
                                     fs::perms::group_read | fs::perms::group_exec);
  const ReplayResult run = replay(s);
  fs::permissions(work_ / "SUB", fs::perms::owner_all);
  EXPECT_EQ(run.status, 0) << run.err;

  const auto save = shot("save.png");
  ASSERT_TRUE(save.has_value());
  EXPECT_TRUE(boxShows(*save, "Fail to write VASE.POT !"));
  const auto exported = shot("export.png");
  ASSERT_TRUE(exported.has_value());
  EXPECT_TRUE(boxShows(*exported, "Fail to write NONAME.WRL !"));
  EXPECT_TRUE(fs::is_empty(work_ / "SUB"));
}

}  // namespace
}  // namespace clayvane
