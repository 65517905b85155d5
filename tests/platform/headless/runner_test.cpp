// Scripted runs: the settle rule (events applied one at a time once the program waits), the
// way a run ends (script out, lines left, bad script, failed shot, no settling), shots and the
// virtual clock.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/input_feed.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/program.h"
#include "support/files.h"
#include "support/headless_support.h"
#include "ui/pointer.h"

namespace clayvane {
namespace {

using headless::RunOutcome;
using headless::runScript;
using test::scriptLines;

// Tests below compare this text in full, so it has to change together with the runner's wording.
constexpr const char* kRanOut = "script ended while the program waits for input";

// Each poll is a device call in which the runner may apply the next script event, so this empty
// loop is what lets the release arrive. It returns only when no button at all is down.
void waitButtonsUp() {
  while (mouseButtons() != 0) {
  }
}

class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = temp_.path();
    headless::setShotDirectory(dir_.string());
  }
  void TearDown() override {
    test::dumpPageOnFailure(0);
    // The shot directory outlives the test object, so it is set back to the default here;
    // otherwise later tests would inherit this test's directory.
    headless::setShotDirectory({});
  }
  test::TempDirectory temp_{test::TempDirectory::Enter::No};
  std::filesystem::path dir_;
};

TEST_F(RunnerTest, PressIsSeenByAButtonPollBeforeItsRelease) {
  // A poll adds up left = 1, right = 2 and middle = 4, so the four presses in the script read as
  // 1, 1 + 2 = 3, 4 and 1 + 4 = 5.
  std::vector<int> seen;
  std::vector<Point> at;
  const RunOutcome outcome =
      runScript(scriptLines({"click 30 40", "press left right", "release", "click 600 300 middle",
                             "press left middle", "release left", "release middle"}),
                [&] {
                  while (seen.size() < 4) {
                    mouseMoved();
                    const int buttons = mouseButtons();
                    if (buttons == 0) continue;
                    seen.push_back(buttons);
                    at.push_back({mouseX(), mouseY()});
                    // Without this wait the next round could find the same press still down and
                    // record it twice.
                    waitButtonsUp();
                  }
                  return 0;
                });
  EXPECT_EQ(outcome.status, 0) << outcome.message;
  // The left button let go first leaves the middle one down, seen by the release wait.
  EXPECT_EQ(seen, (std::vector<int>{1, 3, 4, 5}));
  ASSERT_EQ(at.size(), 4u);
  EXPECT_EQ(at[0].x, 30);
  EXPECT_EQ(at[0].y, 40);
  EXPECT_EQ(at[2].x, 600);
  EXPECT_EQ(at[2].y, 300);
}

TEST_F(RunnerTest, EachTypedCharacterIsTakenOnItsOwn) {
  std::string typed;
  std::size_t mostWaiting = 0;
  const RunOutcome outcome = runScript("mouse off\ntype Hi there!\nkey shift+f5\n", [&] {
    // Eleven codes are due: nine for the characters of "Hi there!" and two for shift+f5, which
    // arrives as 0 followed by 88.
    while (typed.size() < 11) {
      if (!keyPressed()) continue;
      // Count what waits: never more than the one stroke just applied.
      std::size_t waiting = 0;
      std::string codes;
      while (keyPressed()) {
        const std::uint8_t code = readKey();
        codes += static_cast<char>(code);
        // The leading 0 of a two-code key is not counted, so shift+f5 counts as one stroke
        // although it takes two reads.
        if (code != 0) ++waiting;
      }
      mostWaiting = std::max(mostWaiting, waiting);
      typed += codes;
    }
    return 0;
  });
  EXPECT_EQ(outcome.status, 0) << outcome.message;
  // The zero is appended as a char because a string built from a literal would end at it.
  EXPECT_EQ(typed, std::string("Hi there!") + '\0' + char{88});
  EXPECT_EQ(mostWaiting, 1u);
}

TEST_F(RunnerTest, KeyPressIsNotSwallowedByAReleaseWait) {
  std::string read;
  const RunOutcome outcome =
      runScript("mouse off\nkey a\nkey b\nhold c\nwait 2000\nunhold c\nkey d\n", [&] {
        // If the release wait threw away a fresh press, one of the four letters would be missing,
        // the loop would ask for another key, and the run would end with the script exhausted
        // instead of status 0.
        while (read.size() < 4) {
          read += static_cast<char>(readKey());
          waitKeyRelease();  // also discards the repeats of the held c
        }
        return 0;
      });
  EXPECT_EQ(outcome.status, 0) << outcome.message;
  EXPECT_EQ(read, "abcd");
}

TEST_F(RunnerTest, HeldKeyRepeatsOnTheVirtualClock) {
  std::vector<std::int64_t> times;
  const RunOutcome outcome = runScript("mouse off\nhold x\nwait 1000\nunhold x\n", [&] {
    setTypematic(0, 0);
    // The loop has no exit of its own. The runner ends it from inside a device call once the
    // script is used up, so the return below is not reached and the status is a mismatch.
    for (;;) {
      if (keyPressed()) {
        times.push_back(headless::virtualNowMs());
        readKey();
      }
    }
    return 0;
  });
  EXPECT_EQ(outcome.status, headless::kStatusScriptMismatch);
  EXPECT_EQ(outcome.message, kRanOut);
  // The press, then about 30 a second after 250 ms, for the second the key was down.
  ASSERT_GE(times.size(), 24u);
  // By the rates above there are the press, the repeat at 250 ms and (1000 - 250) * 30 / 1000 = 22
  // further ones, 24 in all; the upper bound leaves room for two more.
  EXPECT_LE(times.size(), 26u);
  // The press is read on the call after it was applied, the first repeat on the call it came.
  EXPECT_EQ(times[1] - times[0], 249);
}

TEST_F(RunnerTest, WaitLetsVirtualTimePass) {
  std::int64_t started = -1, keyAt = -1;
  const RunOutcome outcome = runScript("mouse off\nwait 750\nkey z\n", [&] {
    started = headless::virtualNowMs();
    readKey();
    keyAt = headless::virtualNowMs();
    waitKeyRelease();
    return 0;
  });
  EXPECT_EQ(outcome.status, 0) << outcome.message;
  EXPECT_LE(started, 1) << "every run starts its clock at 0";
  EXPECT_GE(keyAt, 750);
  // The ten milliseconds above 750 leave room for the clock time that the device calls around the
  // wait take up.
  EXPECT_LT(keyAt, 760);
}

// A screen waiting through the longest wait costs a few device calls, not one a millisecond;
// a key repeating meanwhile still comes at its own times.
TEST_F(RunnerTest, LongWaitCostsCallsInProportionToWhatHappens) {
  long calls = 0;
  // The wait is the largest 32-bit signed number of milliseconds, so the clock reading after it
  // needs 64 bits.
  std::int64_t keyAt = -1;
  const RunOutcome idle = runScript("mouse off\nwait 2147483647\nkey z\n", [&] {
    while (!keyPressed()) ++calls;
    keyAt = headless::virtualNowMs();
    readKey();
    waitKeyRelease();
    return 0;
  });
  EXPECT_EQ(idle.status, 0) << idle.message;
  EXPECT_GE(keyAt, 2147483647);
  // At one call a millisecond this wait would take over two billion calls. The limit holds only if
  // the clock jumps across the stretches in which nothing happens.
  EXPECT_LT(calls, 3000);

  std::vector<std::int64_t> times;
  const RunOutcome held = runScript("mouse off\nhold x\nwait 100000\nunhold x\n", [&] {
    setTypematic(0, 0);  // 30 a second after 250 ms
    // The first key is read before the loop because keyHeld and keyPressed may both still be false
    // at the start, which would end the loop before the press came.
    readKey();
    times.push_back(headless::virtualNowMs());
    // Testing keyPressed as well keeps the loop going for a repeat that is still unread when the
    // key goes up.
    while (keyHeld() || keyPressed()) {
      if (keyPressed()) {
        readKey();
        times.push_back(headless::virtualNowMs());
      }
    }
    return 0;
  });
  EXPECT_EQ(held.status, 0) << held.message;
  // The press, then one repeat every 33.3 ms from 250 ms on, until the release at 100000 ms.
  ASSERT_GE(times.size(), 2u);
  // Worked out: 99750 * 30 / 1000 is 2992 in whole numbers, plus the press and the repeat at 250
  // ms, which makes 2994.
  EXPECT_EQ(times.size(), 1u + static_cast<std::size_t>((100000 - 250) * 30 / 1000) + 1);
  EXPECT_NEAR(static_cast<double>(times[1] - times[0]), 250.0, 2.0);
  // The loop starts at 2 since the first gap is the 250 ms delay. A period of 33.3 ms on a
  // whole-millisecond clock gives gaps of 33 or 34; if every gap were cut to 33, about 3023
  // repeats would fit and the count above would fail.
  for (std::size_t i = 2; i < times.size(); ++i) {
    const std::int64_t gap = times[i] - times[i - 1];
    ASSERT_TRUE(gap == 33 || gap == 34) << "repeat " << i << " after " << gap << " ms";
  }
}

// How much input the program takes before it returns. Key leaves the release unread, which tells a
// pending release apart from a script line that is really left.
enum class Reads { Nothing, Key, KeyAndRelease };

struct EndCase {
  const char* name;
  const char* script;
  Reads reads;
  // What the program itself returns. It becomes the status of the run only when no script line is
  // left over; otherwise the runner's own status replaces it.
  int programStatus;
  int status;
  const char* message;
};

TEST_F(RunnerTest, HowARunEnds) {
  const EndCase cases[] = {
      {"together", "key a\n", Reads::KeyAndRelease, 7, 7, ""},
      {"no input needed", "# nothing\n\n", Reads::Nothing, 5, 5, ""},
      {"only the release left", "key a\n", Reads::Key, 4, 4, ""},
      {"program ends early", "key a\nkey b\n\nkey c\n", Reads::KeyAndRelease, 0, 3,
       "program ended with 2 script lines left, the next is line 2"},
      {"a wait left", "key a\nwait 10\n", Reads::KeyAndRelease, 0, 3,
       "program ended with 1 script line left, the next is line 2"},
      {"rest of a typed line left", "type ab\n", Reads::Key, 0, 3,
       "program ended with 1 script line left, the next is line 1"},
      {"unused input", "mouse off\nkey a\n", Reads::Nothing, 0, 3,
       "program ended with 1 script line left, the next is line 2"},
      {"script runs out", "", Reads::Key, 0, 3, kRanOut},
      {"bad line", "key a\nkey nothing\n", Reads::Key, 0, 2, "line 2: unknown key 'nothing'"},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    bool ran = false;
    const RunOutcome outcome = runScript(c.script, [&] {
      ran = true;
      if (c.reads != Reads::Nothing) readKey();
      if (c.reads == Reads::KeyAndRelease) waitKeyRelease();
      return c.programStatus;
    });
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(ran, c.status != headless::kStatusBadScript) << "a bad script runs nothing";
  }
}

TEST_F(RunnerTest, BadScriptLeavesStateAlone) {
  // A key is left waiting before the run, as a marker that a reset of the input would wipe out.
  feedKeyDown(1, {'k', 0, false});
  const RunOutcome outcome = runScript("shot ../../escape.png\n", [] { return 0; });
  EXPECT_EQ(outcome.status, headless::kStatusBadScript);
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // message begins with the line number.
  EXPECT_EQ(outcome.message.rfind("line 1: ", 0), 0u) << outcome.message;
  EXPECT_TRUE(keyPressed()) << "the input was not reset for a script that never ran";
  resetInput();
}

TEST_F(RunnerTest, ProgramThatPollsForeverEndsWhenTheScriptRunsOut) {
  const RunOutcome outcome = runScript("mouse on\nmove 5 5\n", [] {
    // Nothing here blocks. Polls that keep giving the same answers count as waiting, so the script
    // moves on and the run can still be ended.
    for (;;) {
      mouseMoved();
      mouseButtons();
    }
    return 0;
  });
  EXPECT_EQ(outcome.status, 3);
  EXPECT_EQ(outcome.message, kRanOut);
  EXPECT_TRUE(headless::scriptExhausted());
}

TEST_F(RunnerTest, ProgramThatNeverSettlesIsStoppedByTheTimeCap) {
  // A false keyHeld always counts as news, so this loop never lets the script advance.
  const RunOutcome outcome = runScript("key a\n", [] {
    for (;;) keyHeld();
    return 0;
  });
  EXPECT_EQ(outcome.status, 3);
  EXPECT_NE(outcome.message.find("did not settle"), std::string::npos) << outcome.message;
  // The cap is measured on the virtual clock: the run is given up only after more than an hour,
  // 3,600,000 ms.
  EXPECT_GT(headless::virtualNowMs(), 60LL * 60 * 1000);
  EXPECT_FALSE(headless::scriptExhausted());
}

TEST_F(RunnerTest, WaitingForInputOutsideARunEndsInsteadOfHanging) {
  resetInput();
  try {
    // With no script and no key this call could never be satisfied, so it leaves by throwing
    // ProgramExit, which the test catches itself because there is no runScript around it.
    readKey();
    ADD_FAILURE() << "readKey returned without a key";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 3);
    EXPECT_FALSE(exit.message.empty());
  }
}

TEST_F(RunnerTest, LoadedScriptFeedsTheDeviceCalls) {
  resetInput();
  // The result holds a value when the script is refused and is empty when it is accepted, hence
  // the opposite checks on the two loads.
  const auto error = headless::loadScript("mouse off\nwait 5\nkey x\nkey y\nkey nope\n");
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->line, 5);

  ASSERT_FALSE(headless::loadScript("mouse off\ntype xy\n").has_value());
  EXPECT_EQ(detectMouse(), 0);
  EXPECT_EQ(readKey(), 'x');
  EXPECT_EQ(readKey(), 'y');
  try {
    readKey();
    ADD_FAILURE() << "readKey returned after the script ran out";
  } catch (const ProgramExit& exit) {
    EXPECT_EQ(exit.status, 3);
    EXPECT_EQ(exit.message, kRanOut);
  }
  EXPECT_TRUE(headless::scriptExhausted());
  resetInput();
}

TEST_F(RunnerTest, MousePresenceComesFromTheScript) {
  int withMouse = -1, without = -1;
  runScript("mouse on\n", [&] {
    withMouse = detectMouse();
    return 0;
  });
  runScript("mouse off\n", [&] {
    without = detectMouse();
    return 0;
  });
  EXPECT_NE(withMouse, 0);
  EXPECT_EQ(without, 0);
}

// Draws colour 9 at (3, 4) on page 0 and colour 5 there on page 1, page 0 shown.
int drawTwoPages() {
  initgraph(kVgaDriver, kVgaMedMode, "");
  putpixel(3, 4, 9);
  setactivepage(1);
  putpixel(3, 4, 5);
  setactivepage(0);
  // The script lines before "key q" are applied while the program waits here, after both pages are
  // drawn. Without this read the program would return with its shots still to be taken.
  readKey();
  waitKeyRelease();
  return 0;
}

TEST_F(RunnerTest, ShotsWriteTheVisibleOrTheNamedPage) {
  const RunOutcome outcome = runScript(
      "mouse off\nshot visible.png\nshot back.png 1\nshot front.png 0\nkey q\n", drawTwoPages);
  ASSERT_EQ(outcome.status, 0) << outcome.message;
  const struct {
    const char* file;
    int colour;
  } expected[] = {{"visible.png", 9}, {"back.png", 5}, {"front.png", 9}};
  for (const auto& e : expected) {
    const auto page = test::readPngPage((dir_ / e.file).string());
    ASSERT_TRUE(page.has_value()) << e.file;
    // The index is row times width plus column, so (3, 4) is 4 * 640 + 3 = 2563. The next pixel
    // has to stay 0, which shows that the mark did not spread.
    EXPECT_EQ((*page)[4 * kScreenWidth + 3], e.colour) << e.file;
    EXPECT_EQ((*page)[4 * kScreenWidth + 4], 0) << e.file;
  }
  // The pages stay readable after the run.
  EXPECT_EQ(pagePixel(1, 3, 4), 5);
}

TEST_F(RunnerTest, ShotThatCannotBeWrittenEndsWithStatusOne) {
  // A directory under a regular file, an older shot without a write bit, and a directory
  // without write bits, which root could write in but the exporter refuses, as a shot does.
  const std::filesystem::path file = dir_ / "plain-file";
  std::ofstream(file) << "x";
  std::ofstream(dir_ / "kept.png") << "old";
  ASSERT_EQ(::chmod((dir_ / "kept.png").c_str(), 0444), 0);
  const std::filesystem::path locked = dir_ / "locked";
  std::filesystem::create_directory(locked);
  ASSERT_EQ(::chmod(locked.c_str(), 0555), 0);
  const struct {
    std::filesystem::path directory;
    const char* name;
    std::string message;
  } cases[] = {
      {file / "sub", "lost.png", "line 2: cannot write shot " + (file / "sub/lost.png").string()},
      {dir_, "kept.png", "line 2: cannot write shot " + (dir_ / "kept.png").string()},
      {locked, "lost.png",
       "line 2: cannot write in " + locked.string() + ": the directory is read-only"},
  };
  for (const auto& c : cases) {
    headless::setShotDirectory(c.directory.string());
    const RunOutcome outcome =
        runScript(std::string("mouse off\nshot ") + c.name + "\nkey q\n", drawTwoPages);
    EXPECT_EQ(outcome.status, headless::kStatusShotFailed) << c.name;
    // Only the start of the message is compared, so further detail may follow it.
    EXPECT_EQ(outcome.message.substr(0, c.message.size()), c.message);
  }
  std::ifstream kept(dir_ / "kept.png");
  std::string content;
  kept >> content;
  EXPECT_EQ(content, "old") << "a read-only shot is never replaced";
  EXPECT_TRUE(std::filesystem::is_empty(locked));
}

TEST_F(RunnerTest, ShotsGoToTheStartingDirectoryByDefault) {
  headless::setShotDirectory({});
  const std::filesystem::path previous = std::filesystem::current_path();
  // The change comes after the shot directory was cleared and before the run, and the shot still
  // lands in dir_, so the default is the directory that is current when the run starts.
  std::filesystem::current_path(dir_);
  const RunOutcome outcome = runScript("mouse off\nshot here.png\nkey q\n", [] {
    // A program that changes directory does not move the shots.
    std::filesystem::create_directory("elsewhere");
    std::filesystem::current_path("elsewhere");
    return drawTwoPages();
  });
  // The current directory belongs to the whole process and would carry over into later tests if it
  // were not put back.
  std::filesystem::current_path(previous);
  EXPECT_EQ(outcome.status, 0) << outcome.message;
  EXPECT_TRUE(std::filesystem::exists(dir_ / "here.png"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "elsewhere" / "here.png"));
}

}  // namespace
}  // namespace clayvane
