// The real program in a window: clayvane under a private Xvfb, driven by real X input events,
// from the About panel through the FILE menu to Quit and Yes, with its picture checked.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "window_fixture.h"

namespace clayvane::wintest {
namespace {

const std::string kProgram =
    (std::filesystem::path(CLAYVANE_BINARY_DIR) / "src/cli/clayvane").string();

class AppWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto started = XSession::start(kDisplayWidth, kDisplayHeight);
    ASSERT_TRUE(started) << "cannot start Xvfb";
    session.emplace(std::move(*started));
    auto child = Child::start({kProgram}, session->environment());
    ASSERT_TRUE(child) << "cannot start " << kProgram;
    app.emplace(std::move(*child));
    const auto id = session->findWindow("CLAYVANE 3D");
    ASSERT_TRUE(id) << "no window titled CLAYVANE 3D; stderr: " << app->errorOutput();
    window = *id;
    ASSERT_TRUE(session->xdotool({"windowfocus", "--sync", std::to_string(window)}));
    picture = expectedPicture(1280, 960);
  }
  void TearDown() override {
    app.reset();
    session.reset();
  }

  // The colour of a page pixel as the window shows it.
  static std::uint32_t at(const Screenshot& shot, const Picture& picture, int x, int y) {
    return shot.at(windowXOf(picture, x), windowYOf(picture, y));
  }

  // Waits until the window shows what check accepts; dumps the last picture otherwise.
  std::optional<Screenshot> waitFor(const std::string& what,
                                    const std::function<bool(const Screenshot&)>& check) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::optional<Screenshot> last;
    while (std::chrono::steady_clock::now() < deadline) {
      auto shot = session->capture(window);
      if (shot && shot->width >= 1280 && shot->height >= 960 && check(*shot)) return shot;
      if (shot) last = std::move(shot);
      std::this_thread::sleep_for(50ms);
    }
    if (last) {
      const auto path =
          std::filesystem::path(CLAYVANE_TEST_DUMPS) / ("AppWindowTest." + what + ".png");
      last->savePng(path.string());
      ADD_FAILURE() << "the window never showed " << what << "; last picture in " << path;
    } else {
      ADD_FAILURE() << "the window could not be captured";
    }
    return std::nullopt;
  }

  // The arrow's left edge: a white column one pixel right of the hot spot, rows 2 to 7 below.
  bool pointerAt(const Screenshot& shot, int x, int y) const {
    for (int dy = 2; dy <= 7; ++dy)
      if (at(shot, picture, x + 1, y + dy) != kColours[15]) return false;
    return true;
  }

  bool movePointer(int x, int y) {
    return session->xdotool({"mousemove", "--sync", "--window", std::to_string(window),
                             std::to_string(windowXOf(picture, x)),
                             std::to_string(windowYOf(picture, y))});
  }

  // Presses and releases an X button over a page pixel. Nothing needs waiting for: the press
  // carries its own position, and the input state keeps it until a screen reads the buttons,
  // however quick the click.
  void clickPage(int x, int y, int button) {
    ASSERT_TRUE(movePointer(x, y));
    ASSERT_TRUE(session->xdotool({"click", std::to_string(button)}));
  }

  std::optional<XSession> session;
  std::optional<Child> app;
  unsigned long window = 0;
  Picture picture;
};

constexpr std::uint32_t kBlue = kColours[1];
constexpr std::uint32_t kLightGrey = kColours[7];
constexpr std::uint32_t kLightCyan = kColours[11];
constexpr std::uint32_t kLightRed = kColours[12];

TEST_F(AppWindowTest, AboutThenFileMenuQuitYesEndsWithStatusZero) {
  ASSERT_TRUE(waitFor("About", [&](const Screenshot& s) {
    return at(s, picture, 125, 100) == kLightGrey && at(s, picture, 495, 170) == kLightGrey;
  }));

  // The right button dismisses the About panel; the MAIN MENU comes over the shape view.
  clickPage(400, 300, 3);
  const auto menu = waitFor("MainMenu", [&](const Screenshot& s) {
    return at(s, picture, 50, 200) == kBlue && at(s, picture, 319, 200) == kLightRed &&
           at(s, picture, 200, 100) != kLightGrey;
  });
  ASSERT_TRUE(menu);
  for (int y = 0; y < 350; y += 7) {
    EXPECT_EQ(at(*menu, picture, 319, y), kLightRed) << "the axis at row " << y;
  }
  for (const auto& [x, y] : {std::pair{2, 2}, std::pair{60, 100}, std::pair{98, 340}}) {
    EXPECT_EQ(at(*menu, picture, x, y), kBlue) << "the menu strip at " << x << ", " << y;
  }

  // FILE: its title's second line, "Main Menu", is light cyan on text row 41.
  clickPage(50, 20, 1);
  ASSERT_TRUE(waitFor("FileMenu", [&](const Screenshot& s) {
    for (int x = 8; x < 80; ++x)
      for (int y = 320; y < 328; ++y)
        if (at(s, picture, x, y) == kLightCyan) return true;
    return false;
  }));

  // Quit: the question box, then Yes.
  clickPage(50, 68, 1);
  ASSERT_TRUE(waitFor("QuitQuestion", [&](const Screenshot& s) {
    return at(s, picture, 210, 80) == kBlue && at(s, picture, 430, 120) == kBlue;
  }));
  clickPage(280, 111, 1);
  const auto status = app->wait(10s);
  ASSERT_TRUE(status) << "the program did not end";
  EXPECT_EQ(*status, 0) << app->errorOutput();
}

// The software pointer is erased and drawn again at each move; the window must never show the
// page between the two. The mouse moves in small steps over the MAIN MENU's shape view and
// every capture after a step shows the arrow, at the old place until the program has reacted
// and at the new one after.
TEST_F(AppWindowTest, ThePointerNeverVanishesWhileTheMouseMoves) {
  ASSERT_TRUE(waitFor("About", [&](const Screenshot& s) {
    return at(s, picture, 125, 100) == kLightGrey && at(s, picture, 495, 170) == kLightGrey;
  }));
  clickPage(400, 300, 3);
  ASSERT_TRUE(waitFor("MainMenu", [&](const Screenshot& s) {
    return at(s, picture, 50, 200) == kBlue && at(s, picture, 319, 200) == kLightRed;
  }));

  int x = 420;
  int y = 120;
  ASSERT_TRUE(movePointer(x, y));
  ASSERT_TRUE(waitFor("PointerAtStart", [&](const Screenshot& s) { return pointerAt(s, x, y); }));

  // Free moves, then a drag with the left button held (the MAIN MENU ignores a click outside
  // its strip), which must not freeze the picture either.
  constexpr int kSteps = 30;
  for (const bool drag : {false, true}) {
    SCOPED_TRACE(drag ? "dragging" : "moving");
    if (drag) {
      ASSERT_TRUE(session->xdotool({"mousedown", "1"}));
    }
    int vanished = 0;
    for (int step = 0; step < kSteps; ++step) {
      const int oldX = x;
      const int oldY = y;
      x += step % 2 == 0 ? 3 : 0;
      y += step % 2 == 0 ? 1 : 2;
      ASSERT_TRUE(movePointer(x, y));
      // Capture at once and again until the arrow has reached its new place.
      const auto deadline = std::chrono::steady_clock::now() + 2s;
      bool arrived = false;
      while (!arrived && std::chrono::steady_clock::now() < deadline) {
        const auto shot = session->capture(window);
        ASSERT_TRUE(shot);
        arrived = pointerAt(*shot, x, y);
        if (!arrived && !pointerAt(*shot, oldX, oldY) && vanished++ == 0) {
          const std::string name = drag ? "DragNoPointer" : "NoPointer";
          shot->savePng(
              (std::filesystem::path(CLAYVANE_TEST_DUMPS) / ("AppWindowTest." + name + ".png"))
                  .string());
        }
      }
      EXPECT_TRUE(arrived) << "the pointer never reached page (" << x << ", " << y << ")";
    }
    if (drag) {
      ASSERT_TRUE(session->xdotool({"mouseup", "1"}));
    }
    EXPECT_EQ(vanished, 0) << vanished << " captures in " << kSteps
                           << " steps showed no pointer (the first one in test-dumps)";
  }
}

// The program takes no arguments: --help prints the usage, anything else is refused. Neither
// opens a window, so no display is needed.
TEST(AppArguments, HelpPrintsUsageAndOtherArgumentsAreRefused) {
  const Environment noDisplay{{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
  const ToolResult help = runTool({kProgram, "--help"}, noDisplay);
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.output.rfind("usage: clayvane\n", 0), 0U) << help.output;
  for (const char* arg : {"vase.pot", "-x", ""}) {
    SCOPED_TRACE(arg);
    const ToolResult refused = runTool({kProgram, arg}, noDisplay);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.output, "") << "the usage goes to stderr";
  }
}

}  // namespace
}  // namespace clayvane::wintest
