// The window-test fixture and the picture comparison.
#include "window_fixture.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <thread>

namespace clayvane::wintest {

// Gives each window test its own X session and probe process, and judges captured windows against
// a computed picture. SetUp starts the session, then startProbe launches the probe and stores the
// window id that captures and xdotool calls use. The tests then read the probe's output through
// nextLine and expectLine, or poll captures through captureUntil, often with comparePicture as the
// check. That comparison takes page colours from a function such as probePagePixel and the
// picture's place from expectedPicture.
int probePagePixel(int x, int y) {
  // The lines are tested before the blocks because the probe draws them over the blocks.
  if (y == probe::kRowLineY && x <= probe::kRowLineEndX) return probe::kRowLineColour;
  if (x == probe::kColumnLineX && y >= probe::kColumnLineTop) return probe::kColumnLineColour;
  for (const auto& block : probe::kBlocks) {
    if (x >= block.x && x < block.x + probe::kBlockWidth && y >= block.y &&
        y < block.y + probe::kBlockHeight)
      return block.colour;
  }
  return 0;
}

// Fits the largest 4:3 picture, centred, with integer division. A 1600 x 1000 window gives width
// 1333 and x 133, so the odd column left over falls on the right.
Picture expectedPicture(int windowWidth, int windowHeight) {
  if (windowWidth * 3 >= windowHeight * 4) {
    const int width = windowHeight * 4 / 3;
    return {(windowWidth - width) / 2, 0, width, windowHeight};
  }
  const int height = windowWidth * 3 / 4;
  return {0, (windowHeight - height) / 2, windowWidth, height};
}

// Doubling the terms puts the half pixel of the centre into integers: page column 100 of 640 in a
// 1280 wide picture gives 201 * 1280 / 1280 = 201.
int windowXOf(const Picture& picture, int pageX) {
  return picture.x + (2 * pageX + 1) * picture.width / (2 * kPageWidth);
}

int windowYOf(const Picture& picture, int pageY) {
  return picture.y + (2 * pageY + 1) * picture.height / (2 * kPageHeight);
}

std::vector<std::string> comparePicture(const Screenshot& shot, const Picture& picture,
                                        const std::function<int(int, int)>& pagePixel) {
  constexpr double kTolerance = 2.0;
  const auto reference = sharpBilinearPicture(picture.width, picture.height, kColours, pagePixel);
  std::vector<std::string> failures;
  const auto fail = [&](int x, int y, const std::string& what) {
    // Only the first ten failures are kept, so a wholly wrong picture stays readable; an empty
    // result still means a match.
    if (failures.size() < 10) {
      std::ostringstream text;
      text << "window pixel (" << x << ", " << y << ") is " << std::hex << shot.at(x, y) << ": "
           << what;
      failures.push_back(text.str());
    }
  };
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const std::uint32_t colour = shot.at(x, y);
      const int px = x - picture.x;
      const int py = y - picture.y;
      if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) {
        if (colour != 0) fail(x, y, "outside the picture, expected black");
        continue;
      }
      const auto& want =
          reference[static_cast<std::size_t>(py) * static_cast<std::size_t>(picture.width) +
                    static_cast<std::size_t>(px)];
      for (int c = 0; c < 3; ++c) {
        const double got = static_cast<double>((colour >> (16 - 8 * c)) & 0xFF);
        if (std::abs(got - want[static_cast<std::size_t>(c)]) > kTolerance) {
          std::ostringstream text;
          text << "expected about " << want[0] << ", " << want[1] << ", " << want[2];
          fail(x, y, text.str());
          // One report a pixel, even when several channels are off.
          break;
        }
      }
    }
  }
  return failures;
}

void WindowTest::SetUp() {
  auto started = XSession::start(kDisplayWidth, kDisplayHeight);
  ASSERT_TRUE(started) << "cannot start Xvfb";
  session.emplace(std::move(*started));
  startProbe({});
}

// A fatal assertion here returns from this method only, so a calling test runs on after a failed
// start.
void WindowTest::startProbe(const std::vector<std::string>& args) {
  std::vector<std::string> argv{CLAYVANE_WINDOW_PROBE};
  argv.insert(argv.end(), args.begin(), args.end());
  // Destroys the old Child before the new one starts, rather than at the emplace below.
  probe.reset();
  auto started = Child::start(argv, session->environment());
  ASSERT_TRUE(started) << "cannot start the probe";
  probe.emplace(std::move(*started));
  startLines.clear();
  ASSERT_TRUE(probe->waitForLine("ready", 20s, &startLines))
      << "the probe did not get ready; stderr: " << probe->errorOutput();
  const auto id = session->findWindow("CLAYVANE 3D");
  ASSERT_TRUE(id) << "no window titled CLAYVANE 3D";
  window = *id;
  ASSERT_TRUE(xdotool({"windowfocus", "--sync", windowId()}));
}

void WindowTest::TearDown() {
  // TearDown also runs after a failed SetUp, when probe may be empty.
  if (probe && probe->running()) {
    xdotool({"key", "q"});
    probe->wait(5s);
  }
  probe.reset();
  session.reset();
}

std::string WindowTest::nextLine(std::chrono::milliseconds timeout) {
  const auto line = probe->readLine(timeout);
  if (!line) {
    ADD_FAILURE() << "the probe printed nothing more";
    // The failure is not fatal, so callers looping over lines must stop at an empty one.
    return {};
  }
  return *line;
}

void WindowTest::expectLine(const std::string& want, std::chrono::milliseconds timeout) {
  std::vector<std::string> seen;
  // Lines passed over on the way to want are consumed; a later nextLine won't return them.
  if (probe->waitForLine(want, timeout, &seen)) return;
  std::string list;
  for (const auto& line : seen) list += "\n  " + line;
  ADD_FAILURE() << "the probe never printed \"" << want << "\"; it printed:" << list;
}

std::optional<Screenshot> WindowTest::captureUntil(
    const std::function<bool(const Screenshot&)>& check, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::optional<Screenshot> last;
  for (;;) {
    auto shot = session->capture(window);
    // Checked before the deadline, so even a zero timeout gets one capture. A timeout returns
    // nullopt without failing the test; the caller must assert.
    if (shot && check(*shot)) return shot;
    if (shot) last = std::move(shot);
    if (std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(50ms);
  }
  if (last) dump(*last, "timeout");
  return std::nullopt;
}

void WindowTest::dump(const Screenshot& shot, const std::string& suffix) const {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::filesystem::create_directories(CLAYVANE_TEST_DUMPS);
  // Named by test and suffix alone, so a second timeout in one test uses the same path.
  const std::string path =
      std::string(CLAYVANE_TEST_DUMPS) + "/window_" + info->name() + "_" + suffix + ".png";
  shot.savePng(path);
}

}  // namespace clayvane::wintest
