// End-to-end sessions of the built clayvane-replay, with a mouse and with the keyboard alone:
// drawing, preview, Save, New, Load, Export WRL, Directory and back, Quit; the files they write
// and the screenshots they take; the shipped example script; and the tool's exit statuses.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "geometry/revolution.h"
#include "platform/font8x8.h"
#include "platform/graphics.h"
#include "screen_fixture.h"
#include "shape/shape_store.h"
#include "shapefile/shape_codec.h"
#include "support/child_process.h"
#include "support/headless_support.h"
#include "support/script_clicks.h"
#include "vrml/vrml_text.h"

namespace clayvane {
namespace {

namespace fs = std::filesystem;

const fs::path kReplay = fs::path(CLAYVANE_BINARY_DIR) / "src/cli/clayvane-replay";

struct ReplayResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs clayvane-replay with the given arguments in dir, capturing its output.
ReplayResult runReplay(const fs::path& dir, const std::vector<std::string>& args) {
  const test::ChildRun child = test::runChild(kReplay, args, dir);
  return {child.exitCode, child.out, child.err};
}

// The disk service's name of a host directory: C:\ and the path in capitals with backslashes.
std::string dosPath(const fs::path& path) {
  std::string text = "C:";
  for (const char c : fs::canonical(path).string())
    text += c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

Profile profileOf(const std::vector<Point>& clicks) {
  Profile profile;
  for (const Point& p : clicks)
    profile.vertices[static_cast<std::size_t>(profile.count++)] = {static_cast<double>(p.x - 320),
                                                                   static_cast<double>(p.y)};
  return profile;
}

std::string expectedWorld(const Profile& profile) {
  shapeStore.profile = profile;
  buildExportGrid();
  return vrmlText(shapeStore.mesh, profile.count);
}

void expectShapeFile(const fs::path& path, const Profile& expected) {
  const std::string bytes = test::readFileBytes(path);
  ASSERT_EQ(bytes.size(), 12U * static_cast<std::size_t>(expected.count)) << path;
  const auto decoded =
      decodeShapeFile(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
  ASSERT_TRUE(decoded.ok) << decoded.error;
  ASSERT_EQ(decoded.profile.count, expected.count);
  for (std::size_t i = 0; i < static_cast<std::size_t>(expected.count); ++i) {
    EXPECT_EQ(decoded.profile.vertices[i].x, expected.vertices[i].x) << "vertex " << i + 1;
    EXPECT_EQ(decoded.profile.vertices[i].y, expected.vertices[i].y) << "vertex " << i + 1;
  }
}

// Text in the 8 x 8 font on a page read back from a shot.
::testing::AssertionResult pageTextIs(const Page& page, int x, int y, std::string_view text,
                                      int colour, int background) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Glyph& glyph = fontGlyph(static_cast<unsigned char>(text[i]));
    for (int row = 0; row < 8; ++row)
      for (int bit = 0; bit < 8; ++bit) {
        const int px = x + static_cast<int>(i) * 8 + bit;
        const int expected =
            (glyph[static_cast<std::size_t>(row)] & (0x80 >> bit)) != 0 ? colour : background;
        if (page[static_cast<std::size_t>((y + row) * kScreenWidth + px)] != expected)
          return ::testing::AssertionFailure()
                 << "\"" << text << "\" differs at (" << px << ", " << y + row << ")";
      }
  }
  return ::testing::AssertionSuccess();
}

// The text of an open box as it stands on its row: even length, centred.
::testing::AssertionResult boxShows(const Page& page, std::string text) {
  if (text.size() % 2 != 0) text.insert(0, " ");
  return pageTextIs(page, 320 - 4 * static_cast<int>(text.size()), 88, text, 15, 1);
}

int countOnPage(const Page& page, int x1, int y1, int x2, int y2, int colour) {
  int count = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (page[static_cast<std::size_t>(y * kScreenWidth + x)] == colour) ++count;
  return count;
}

class ReplaySessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = temp_.path() / "work";
    fs::create_directories(work_ / "SUB");
  }
  ReplayResult replay(const std::string& script) {
    const fs::path file = temp_.path() / "session.replay";
    test::writeFileBytes(file, test::inReplayMode(script));
    return runReplay(work_, {file.string()});
  }
  std::optional<Page> shot(const std::string& name) {
    return test::readPngPage((work_ / name).string());
  }
  test::TempDirectory temp_;
  fs::path work_;
};

const std::vector<Point> kVaseClicks = {{405, 60},  {390, 80},  {385, 110}, {430, 150}, {470, 200},
                                        {465, 245}, {430, 285}, {410, 300}, {415, 315}, {321, 315}};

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

// A keyboard-only script: moves the keyboard pointer with 4/6/8/2 (10 pixels) and the arrows
// (1 pixel) from where it starts, (319, 174).
class KeyboardScript {
 public:
  KeyboardScript& line(const std::string& text) {
    text_ += text + "\n";
    return *this;
  }
  KeyboardScript& moveTo(int x, int y) {
    steps(x - x_, '6', '4', "right", "left");
    steps(y - y_, '2', '8', "down", "up");
    x_ = x;
    y_ = y;
    return *this;
  }
  KeyboardScript& select(int x, int y) { return moveTo(x, y).line("key enter"); }
  const std::string& text() const { return text_; }

 private:
  void steps(int delta, char tenForward, char tenBack, const char* oneForward,
             const char* oneBack) {
    const int tens = std::abs(delta) / 10;
    const int ones = std::abs(delta) % 10;
    if (tens > 0)
      line("type " + std::string(static_cast<std::size_t>(tens), delta > 0 ? tenForward : tenBack));
    for (int i = 0; i < ones; ++i) line(std::string("key ") + (delta > 0 ? oneForward : oneBack));
  }
  std::string text_ = "mouse off\n";
  int x_ = 319;
  int y_ = 174;
};

TEST_F(ReplaySessionTest, KeyboardSession) {
  const std::vector<Point> clicks = {{400, 100}, {435, 180}, {372, 260}, {321, 260}};
  KeyboardScript k;
  k.line("key o").line("key esc");  // the keyboard notice, then About
  k.select(50, 28);                 // 2D SHAPER
  for (const Point& p : clicks) k.select(p.x, p.y);
  k.line("key esc");
  k.select(50, 36).line("key x").line("key Z").line("key esc");         // 3D PREVIEW
  k.select(50, 20).select(50, 44).line("type bowl").line("key enter");  // FILE, Save
  k.select(50, 28).line("key y");                                       // New, Yes
  k.select(50, 36).select(50, 12).line("key y");                        // Load BOWL, Yes
  k.select(50, 52).line("key o");                                       // Export WRL, Ok
  k.select(50, 60).line("type " + dosPath(work_ / "SUB")).line("key enter");
  k.select(50, 44).line("key enter");  // Save in SUB
  k.select(50, 60).line("type " + dosPath(work_)).line("key enter");
  k.select(50, 68).line("key t");  // Quit, No
  k.line("shot menu.png");
  k.select(50, 68).line("key y");  // Quit, Yes

  const ReplayResult run = replay(k.text());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const Profile bowl = profileOf(clicks);
  expectShapeFile(work_ / "BOWL.POT", bowl);
  expectShapeFile(work_ / "SUB" / "BOWL.POT", bowl);
  EXPECT_EQ(test::readFileBytes(work_ / "BOWL.WRL"), expectedWorld(bowl));

  // After Quit answered No, the FILE menu is back.
  const auto menu = shot("menu.png");
  ASSERT_TRUE(menu.has_value());
  EXPECT_TRUE(pageTextIs(*menu, 8, 312, "Esc=", 11, 1));
  EXPECT_TRUE(pageTextIs(*menu, 8, 320, "Main Menu", 11, 1));
}

// Both shipped examples, with the mouse and with the keyboard alone, draw the same vase.
TEST_F(ReplaySessionTest, ShippedExamplesDrawSaveAndExportTheVase) {
  for (const char* name : {"vase.replay", "vase-keyboard.replay"}) {
    SCOPED_TRACE(name);
    const fs::path example = temp_.path() / name;
    test::writeFileBytes(
        example,
        test::inReplayMode(test::readFileBytes(fs::path(CLAYVANE_SOURCE_DIR) / "examples" / name)));
    const ReplayResult run = runReplay(work_, {example.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    const Profile vase = profileOf(kVaseClicks);
    expectShapeFile(work_ / "VASE.POT", vase);
    EXPECT_EQ(test::readFileBytes(work_ / "VASE.WRL"), expectedWorld(vase));
    for (const char* picture : {"editor.png", "preview.png"}) {
      EXPECT_TRUE(shot(picture).has_value()) << picture;
      fs::remove(work_ / picture);
    }
    fs::remove(work_ / "VASE.POT");
    fs::remove(work_ / "VASE.WRL");
  }
}

// Run where they are shipped, in a copy of examples/, the scripts end as they do in an empty
// directory: the sample there does not stand in the way of the files they write.
TEST_F(ReplaySessionTest, ExamplesRunInACopyOfTheirFolder) {
  const fs::path copy = temp_.path() / "examples";
  fs::copy(fs::path(CLAYVANE_SOURCE_DIR) / "examples", copy);
  for (const char* name : {"vase.replay", "vase-keyboard.replay"}) {
    SCOPED_TRACE(name);
    test::writeFileBytes(copy / name, test::inReplayMode(test::readFileBytes(copy / name)));
    const ReplayResult run = runReplay(copy, {name});
    EXPECT_EQ(run.status, 0) << run.err;
    expectShapeFile(copy / "VASE.POT", profileOf(kVaseClicks));
    fs::remove(copy / "VASE.POT");
    fs::remove(copy / "VASE.WRL");
  }
}

struct StatusCase {
  const char* name;
  std::vector<std::string> args;  // after the program name; SCRIPT stands for the script file
  std::string script;             // written to the script file
  int status;
  std::string errPart;  // expected in stderr
};

TEST_F(ReplaySessionTest, ExitStatuses) {
  const std::string quit =
      "press right\nrelease\nclick 50 20\nclick 50 68\n" + std::string(test::kClickYes);
  fs::create_directory(work_ / "taken.png");
  const StatusCase cases[] = {
      {"usage", {"--help"}, "", 0, ""},
      {"no script", {}, "", 2, "usage"},
      {"two arguments", {"SCRIPT", "SCRIPT"}, quit, 2, "usage"},
      {"missing script", {(temp_.path() / "none.replay").string()}, "", 2, "cannot read"},
      {"bad line", {"SCRIPT"}, "# first\nfrobnicate 3\n", 2, "line 2: unknown command"},
      {"ends with the program", {"SCRIPT"}, quit, 0, ""},
      {"runs out while waiting", {"SCRIPT"}, "press right\nrelease\n", 3, "waits for input"},
      {"lines left", {"SCRIPT"}, quit + "click 50 20\n", 3, "left"},
      {"empty script", {"SCRIPT"}, "", 3, "waits for input"},
      {"shot cannot be written", {"SCRIPT"}, "shot taken.png\n" + quit, 1, "taken.png"},
      {"endless device", {"/dev/zero"}, "", 2, "script larger than 16 MB"},
      {"NUL byte", {"SCRIPT"}, quit + std::string(1, '\0'), 2, "not text (byte 0x00)"},
      {"escape sequence", {"SCRIPT"}, "key \x1b[2Ja\n", 2, "line 1: not text (byte 0x1B)"},
      {"long bad line",
       {"SCRIPT"},
       "key " + std::string(100000, 'x') + "\n",
       2,
       "unknown key '" + std::string(80, 'x') + "...'"},
  };
  const fs::path file = temp_.path() / "status.replay";
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::writeFileBytes(file, test::inReplayMode(c.script));
    std::vector<std::string> args = c.args;
    for (std::string& arg : args)
      if (arg == "SCRIPT") arg = file.string();
    const ReplayResult run = runReplay(work_, args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.err.find(c.errPart), std::string::npos) << run.err;
    if (c.errPart == "usage") continue;  // the usage text is several lines by design
    EXPECT_LE(std::count(run.err.begin(), run.err.end(), '\n'), 1) << "one line at most";
    EXPECT_LT(run.err.size(), 200u);
    EXPECT_EQ(std::count_if(run.err.begin(), run.err.end(),
                            [](char ch) { return ch != '\n' && (ch < 0x20 || ch > 0x7E); }),
              0)
        << "nothing but printable text reaches the terminal";
    if (c.args == std::vector<std::string>{"--help"}) {
      EXPECT_NE(run.out.find("usage: clayvane-replay SCRIPT"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace clayvane
