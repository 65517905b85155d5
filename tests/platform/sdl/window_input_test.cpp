// Window tests of input: real X events (xdotool) reach the device services as button bytes,
// page positions and PC key codes; Alt+Enter never reaches the key buffer.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "window_fixture.h"

namespace clayvane::wintest {
namespace {

class InputTest : public WindowTest {
 protected:
  // The next "key" line, past the mouse and held lines.
  std::string nextKey() {
    for (;;) {
      const std::string line = nextLine();
      if (line.empty() || line.rfind("key ", 0) == 0) return line;
    }
  }
  void moveTo(int windowX, int windowY) {
    ASSERT_TRUE(xdotool({"mousemove", "--sync", "--window", windowId(), std::to_string(windowX),
                         std::to_string(windowY)}));
  }
};

TEST_F(InputTest, ReportsAMouse) {
  bool reported = false;
  for (const auto& line : startLines) {
    if (line.rfind("mouse ", 0) == 0) {
      reported = true;
      EXPECT_NE(line, "mouse 0");
    }
  }
  EXPECT_TRUE(reported);
}

TEST_F(InputTest, PointerPositionsMapIntoThePage) {
  struct Case {
    int windowX, windowY, pageX, pageY;
  };
  // The 1280 x 960 window: 2 columns and 960 / 350 rows a page pixel.
  const Case cases[] = {
      {0, 0, 0, 0},     {1279, 959, 639, 349}, {200, 480, 100, 175},
      {641, 3, 320, 1}, {1000, 500, 500, 182}, {1, 2, 0, 0},
  };
  for (const auto& c : cases) {
    moveTo(c.windowX, c.windowY);
    expectLine("buttons 0 x " + std::to_string(c.pageX) + " y " + std::to_string(c.pageY));
  }
}

TEST_F(InputTest, ButtonsGiveTheButtonByte) {
  struct Case {
    std::vector<std::string> buttons;  // X buttons: 1 left, 2 middle, 3 right
    int byte;
  };
  const Case cases[] = {{{"1"}, 1},      {{"3"}, 2},      {{"2"}, 4},          {{"1", "3"}, 3},
                        {{"1", "2"}, 5}, {{"2", "3"}, 6}, {{"1", "2", "3"}, 7}};
  moveTo(200, 480);
  expectLine("buttons 0 x 100 y 175");
  for (const auto& c : cases) {
    SCOPED_TRACE("byte " + std::to_string(c.byte));
    for (const auto& button : c.buttons) ASSERT_TRUE(xdotool({"mousedown", button}));
    expectLine("buttons " + std::to_string(c.byte) + " x 100 y 175");
    for (const auto& button : c.buttons) ASSERT_TRUE(xdotool({"mouseup", button}));
    expectLine("buttons 0 x 100 y 175");
  }
}

TEST_F(InputTest, AQuickClickIsSeen) {
  moveTo(200, 480);
  expectLine("buttons 0 x 100 y 175");
  ASSERT_TRUE(xdotool({"click", "1"}));  // press and release in one go
  expectLine("buttons 1 x 100 y 175");
  expectLine("buttons 0 x 100 y 175");
}

// A pointer screen tests the motion, reads the position when it moved, then reads the buttons
// and acts at that position. A press that comes with a move must be read at the new position:
// twenty moves, each with its click at once, to places all over the page.
TEST_F(InputTest, AClickThatComesWithAMoveIsReadWhereItWasMade) {
  startProbe({"--pointer"});
  const Picture picture = expectedPicture(1280, 960);
  moveTo(windowXOf(picture, 20), windowYOf(picture, 20));
  expectLine("buttons 0 x 20 y 20");
  for (int i = 0; i < 20; ++i) {
    const int x = 330 + (i * 137) % 300;
    const int y = 15 + (i * 71) % 320;
    SCOPED_TRACE("click " + std::to_string(i + 1) + " at " + std::to_string(x) + ", " +
                 std::to_string(y));
    ASSERT_TRUE(xdotool({"mousemove", "--window", windowId(), std::to_string(windowXOf(picture, x)),
                         std::to_string(windowYOf(picture, y)), "click", "1"}));
    const std::string at = " x " + std::to_string(x) + " y " + std::to_string(y);
    // The move may be seen on its own first; the first line with the button down is the press.
    std::string line;
    do {
      line = nextLine();
    } while (!line.empty() && line.rfind("buttons 1 ", 0) != 0);
    EXPECT_EQ(line, "buttons 1" + at);
    expectLine("buttons 0" + at);
  }
}

TEST_F(InputTest, TheConfinementRectangleLimitsThePosition) {
  ASSERT_TRUE(xdotool({"key", "r"}));  // the probe confines to (100, 50)-(200, 150)
  ASSERT_EQ(nextKey(), "key 114");
  moveTo(0, 0);
  expectLine("buttons 0 x 100 y 50");
  moveTo(1279, 959);
  expectLine("buttons 0 x 200 y 150");
  moveTo(300, 300);  // page (150, 109) lies inside
  expectLine("buttons 0 x 150 y 109");
}

TEST_F(InputTest, KeysGivePcKeyCodes) {
  struct Case {
    const char* keys;  // as xdotool names them
    const char* line;
  };
  const Case cases[] = {
      {"a", "key 97"},           {"shift+a", "key 65"},     {"shift+1", "key 33"},
      {"space", "key 32"},       {"8", "key 56"},           {"Return", "key 13"},
      {"KP_Enter", "key 13"},    {"Escape", "key 27"},      {"BackSpace", "key 8"},
      {"Tab", "key 9"},          {"shift+Tab", "key 0 15"}, {"Up", "key 0 72"},
      {"Down", "key 0 80"},      {"Left", "key 0 75"},      {"Right", "key 0 77"},
      {"Home", "key 0 71"},      {"End", "key 0 79"},       {"Prior", "key 0 73"},
      {"Next", "key 0 81"},      {"Insert", "key 0 82"},    {"Delete", "key 0 83"},
      {"F1", "key 0 59"},        {"F10", "key 0 68"},       {"shift+F1", "key 0 84"},
      {"shift+F10", "key 0 93"}, {"ctrl+c", "key 3"},       {"ctrl+Pause", "key 0 0"},
      {"ctrl+z", "key 26"},      {"alt+a", "key 0 30"},     {"alt+1", "key 0 120"},
      {"y", "key 121"},          {"shift+t", "key 84"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ASSERT_TRUE(xdotool({"key", c.keys}));
    EXPECT_EQ(nextKey(), c.line);
  }
  // Ctrl+C and Ctrl+Break ended nothing.
  EXPECT_TRUE(probe->running());
}

// The key stays held while later input comes in: the probe reports a pointer move made while
// the key is down, and only then, after the release, "held 0".
TEST_F(InputTest, AHeldKeyIsHeldUntilReleased) {
  moveTo(200, 480);
  expectLine("buttons 0 x 100 y 175");
  ASSERT_TRUE(xdotool({"keydown", "a"}));
  EXPECT_EQ(nextKey(), "key 97");
  expectLine("held 1");
  moveTo(400, 480);
  EXPECT_EQ(nextLine(), "buttons 0 x 200 y 175");
  ASSERT_TRUE(xdotool({"keyup", "a"}));
  EXPECT_EQ(nextLine(), "held 0");
}

// Keys and buttons let go while another window has the focus never report their release to
// this one: the moment the focus goes, every held key is up and stops repeating, and every
// button reads 0.
TEST_F(InputTest, LosingTheFocusLetsGoOfHeldKeysAndButtons) {
  startProbe({"--repeats"});
  moveTo(200, 480);
  expectLine("buttons 0 x 100 y 175");
  ASSERT_TRUE(xdotool({"mousedown", "1"}));
  expectLine("buttons 1 x 100 y 175");
  ASSERT_TRUE(xdotool({"keydown", "a"}));
  ASSERT_EQ(nextKey(), "key 97");
  ASSERT_EQ(nextLine(), "held 1");
  ASSERT_EQ(nextLine(), "key 97") << "the held key does not repeat";

  PlainWindow other(session->display(), kDisplayWidth - 150, 50);  // beside the probe's window
  ASSERT_TRUE(other.ok());
  ASSERT_TRUE(other.takeFocus());
  const std::string buttonsUp = "buttons 0 x 100 y 175";
  bool released = false;
  // Until the key is up: repeats that came before the focus went, and the buttons' release.
  for (std::string line = nextLine(); line != "held 0"; line = nextLine()) {
    if (line.empty()) return;  // nextLine has failed the test
    if (line == buttonsUp) {
      released = true;
    } else {
      EXPECT_EQ(line, "key 97");
    }
  }
  // The buffer emptied, the probe watches the mouse a while, ending early if a key comes.
  for (std::string line = nextLine(); line != "settled"; line = nextLine()) {
    if (line.empty()) return;
    EXPECT_EQ(line, buttonsUp);
    released = true;
  }
  EXPECT_TRUE(released) << "the button held when the focus went is still down";

  // A press while the focus is away counts alone: the buttons let go are not down any more.
  // Any key before it is a repeat that went on.
  ASSERT_TRUE(xdotool({"mousedown", "3"}));
  EXPECT_EQ(nextLine(), "buttons 2 x 100 y 175") << "(a key line: the repeat went on)";
  ASSERT_TRUE(xdotool({"mouseup", "3"}));
  EXPECT_EQ(nextLine(), buttonsUp);

  // Back in the window, keys work as before.
  ASSERT_TRUE(xdotool({"mouseup", "1"}));
  ASSERT_TRUE(xdotool({"keyup", "a"}));
  ASSERT_TRUE(xdotool({"windowfocus", "--sync", windowId()}));
  ASSERT_TRUE(xdotool({"key", "z"}));
  EXPECT_EQ(nextKey(), "key 122");
}

// Keys of European layouts type characters beyond ASCII: each gives the code of the screen
// font's code page (437) that shows it; a character the font lacks gives '?' (63), as names
// show it.
TEST_F(InputTest, TypedCharactersGiveTheFontsCodes) {
  struct Case {
    const char* keysym;
    const char* character;
    int code;
  };
  // Two a key, the second with Shift: letters as lower and capital. The keys fall on spare key
  // codes that SDL takes for different keys (a modifier, international keys, none at all), so
  // characters come with a key press of their own or as text alone; the second key is one SDL
  // names, pressed for characters the font lacks.
  const Case cases[] = {
      {"eacute", "\u00E9", 130},
      {"Eacute", "\u00C9", 144},
      {"EuroSign", "\u20AC (not in the code page)", 63},
      {"oslash", "\u00F8 (not in the code page)", 63},
      {"udiaeresis", "\u00FC", 129},
      {"Udiaeresis", "\u00DC", 154},
      {"adiaeresis", "\u00E4", 132},
      {"Adiaeresis", "\u00C4", 142},
      {"odiaeresis", "\u00F6", 148},
      {"Odiaeresis", "\u00D6", 153},
      {"ccedilla", "\u00E7", 135},
      {"Ccedilla", "\u00C7", 128},
      {"ntilde", "\u00F1", 164},
      {"Ntilde", "\u00D1", 165},
      {"aring", "\u00E5", 134},
      {"Aring", "\u00C5", 143},
      {"ae", "\u00E6", 145},
      {"AE", "\u00C6", 146},
      {"sterling", "\u00A3", 156},
      {"yen", "\u00A5", 157},
      {"ssharp", "\u00DF", 225},
      {"degree", "\u00B0", 248},
      {"cent", "\u00A2", 155},
      {"plusminus", "\u00B1", 241},
      {"onehalf", "\u00BD", 171},
      {"questiondown", "\u00BF", 168},
      {"guillemotleft", "\u00AB", 174},
      {"notsign", "\u00AC", 170},
      {"mu", "\u00B5", 230},
      {"division", "\u00F7", 246},
      {"Greek_pi", "\u03C0", 227},
      {"Greek_OMEGA", "\u03A9", 234},
      {"twosuperior", "\u00B2", 253},
      {"periodcentered", "\u00B7", 250},
      {"Greek_alpha", "\u03B1 (code 224, not in the font)", 63},
  };
  std::vector<std::string> keysyms;
  for (const Case& c : cases) keysyms.emplace_back(c.keysym);
  ASSERT_TRUE(session->addKeys(keysyms));
  startProbe({});  // a program reads the layout when it connects
  // Each character is followed by a z, so a character that gives no code, or more than one,
  // shows without waiting.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.keysym) + ", " + c.character);
    ASSERT_TRUE(xdotool({"key", c.keysym, "z"}));
    std::vector<std::string> keys;
    for (std::string line = nextKey(); line != "key 122"; line = nextKey()) {
      if (line.empty()) return;  // nextLine has failed the test
      keys.push_back(line);
    }
    EXPECT_EQ(keys, std::vector<std::string>{"key " + std::to_string(c.code)});
  }
}

TEST_F(InputTest, TheHostsKeyRepeatIsIgnored) {
  // The host repeats every 20 ms; the services are set to their slowest repeat (2 a second,
  // after 1 s), so however long the key turns out to be held, the services' own repeats are
  // at most 1 + (held - 1000 ms) / 500 ms, far fewer than the host's.
  ASSERT_TRUE(session->setHostKeyRepeat(100, 20));
  ASSERT_TRUE(xdotool({"key", "s"}));
  ASSERT_EQ(nextKey(), "key 115");
  KeyWatch keys(session->display(), window);
  ASSERT_TRUE(keys.ok());
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(xdotool({"keydown", "a"}));
  // The press and at least three of the host's repeats reach the window.
  EXPECT_TRUE(keys.waitForPresses(4, kExpectWithin)) << "the host did not repeat the held key";
  ASSERT_TRUE(xdotool({"keyup", "a"}));
  // At least as long as the probe held it: the test's clock started before the press.
  const auto heldMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count();
  ASSERT_TRUE(xdotool({"key", "z"}));
  int repeats = -1;  // the first a is the press itself
  for (std::string line = nextKey(); line != "key 122"; line = nextKey()) {
    ASSERT_EQ(line, "key 97") << "no z came after the held a";
    ++repeats;
  }
  ASSERT_GE(repeats, 0) << "the held a never came";
  const long long allowed = heldMs < 1000 ? 0 : 1 + (heldMs - 1000) / 500;
  const long long hostRepeats = keys.presses() - 1;
  EXPECT_LE(repeats, allowed) << "held " << heldMs << " ms, the host repeated " << hostRepeats
                              << " times";
}

TEST_F(InputTest, AltEnterTogglesFullScreenAndGivesNoKeyCode) {
  // No window manager runs here: the test takes its part, watching the requests and giving
  // the window the whole display.
  RootWatch manager(session->display());
  ASSERT_TRUE(manager.ok());
  ASSERT_TRUE(xdotool({"key", "alt+Return"}));
  EXPECT_EQ(manager.nextFullscreenRequest(window, kExpectWithin), std::optional<bool>(true));
  ASSERT_TRUE(session->moveResize(window, 0, 0, kDisplayWidth, kDisplayHeight));
  const Picture wide = expectedPicture(kDisplayWidth, kDisplayHeight);
  std::vector<std::string> failures;
  EXPECT_TRUE(captureUntil([&](const Screenshot& shot) {
    if (shot.width != kDisplayWidth || shot.height != kDisplayHeight) return false;
    failures = comparePicture(shot, wide, probePagePixel);
    return failures.empty();
  })) << (failures.empty() ? "never full screen" : failures.front());
  ASSERT_TRUE(xdotool({"key", "z"}));
  EXPECT_EQ(nextKey(), "key 122");  // no Enter came before it

  ASSERT_TRUE(xdotool({"key", "alt+KP_Enter"}));
  EXPECT_EQ(manager.nextFullscreenRequest(window, kExpectWithin), std::optional<bool>(false));
  ASSERT_TRUE(xdotool({"key", "z"}));
  EXPECT_EQ(nextKey(), "key 122");
}

// Under bare X nobody carries out the full-screen request: the window keeps its 1280 x 960.
// Both toggles must leave the picture drawn for that size and the pointer mapped through it.
TEST_F(InputTest, FullScreenWithoutAWindowManagerDrawsAndMapsForTheRealSize) {
  const Picture picture = expectedPicture(1280, 960);
  for (const bool entering : {true, false}) {
    SCOPED_TRACE(entering ? "first Alt+Enter" : "second Alt+Enter");
    ASSERT_TRUE(xdotool({"key", "alt+Return"}));
    ASSERT_TRUE(xdotool({"key", "z"}));
    ASSERT_EQ(nextKey(), "key 122");  // the toggle has been handled
    std::vector<std::string> failures{"never captured at 1280 x 960"};
    EXPECT_TRUE(captureUntil([&](const Screenshot& shot) {
      if (shot.width != 1280 || shot.height != 960) return false;
      failures = comparePicture(shot, picture, probePagePixel);
      return failures.empty();
    }));
    for (const auto& failure : failures) ADD_FAILURE() << failure;

    struct Case {
      int pageX, pageY;
    };
    const Case cases[] = {{100, 175}, {639, 349}, {500, 20}};
    for (const auto& c : cases) {
      moveTo(windowXOf(picture, c.pageX), windowYOf(picture, c.pageY));
      expectLine("buttons 0 x " + std::to_string(c.pageX) + " y " + std::to_string(c.pageY));
    }
  }
}

}  // namespace
}  // namespace clayvane::wintest
