// End-to-end sessions of the built clayvane-replay with the keyboard alone, the shipped example
// scripts, and the tool's exit statuses.
#include "replay_session_support.h"

namespace clayvane {
namespace {

using namespace replay_session;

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
