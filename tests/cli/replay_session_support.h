// What the end-to-end replay sessions share: running the built clayvane-replay, reading its
// shots, files and worlds back, and a test directory for each session.
#pragma once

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

namespace clayvane::replay_session {

namespace fs = std::filesystem;

// Runs the built clayvane-replay as a child process and compares what it leaves on disk with
// results computed inside the test program. The fixture writes a script beside its work directory
// and runs the tool in that directory, so shape files, worlds and shots are read back from there.
// Expected values start from the clicked points, which become a profile and, through the global
// shapeStore, a world text.
inline const fs::path kReplay = fs::path(CLAYVANE_BINARY_DIR) / "src/cli/clayvane-replay";

struct ReplayResult {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs clayvane-replay with the given arguments in dir, capturing its output.
inline ReplayResult runReplay(const fs::path& dir, const std::vector<std::string>& args) {
  const test::ChildRun child = test::runChild(kReplay, args, dir);
  return {child.exitCode, child.out, child.err};
}

// The disk service's name of a host directory: C:\ and the path in capitals with backslashes.
inline std::string dosPath(const fs::path& path) {
  std::string text = "C:";
  // The path must exist, since canonical throws otherwise. Its leading slash supplies the
  // backslash after the drive: /tmp/work becomes C:\TMP\WORK.
  for (const char c : fs::canonical(path).string())
    text += c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Turns screen clicks into vertices in click order: x is counted from column 320 and y stays the
// screen row, so a click at (400, 100) gives (80, 100).
inline Profile profileOf(const std::vector<Point>& clicks) {
  Profile profile;
  for (const Point& p : clicks)
    profile.vertices[static_cast<std::size_t>(profile.count++)] = {static_cast<double>(p.x - 320),
                                                                   static_cast<double>(p.y)};
  return profile;
}

// Overwrites the global shapeStore. The profile must be stored before the argument-less grid call,
// and the mesh is read only after it.
inline std::string expectedWorld(const Profile& profile) {
  shapeStore.profile = profile;
  buildExportGrid();
  return vrmlText(shapeStore.mesh, profile.count);
}

// Expects 12 bytes per vertex, so four clicks make a 48-byte file. A failed ASSERT leaves only
// this helper, and the calling test carries on.
inline void expectShapeFile(const fs::path& path, const Profile& expected) {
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
inline ::testing::AssertionResult pageTextIs(const Page& page, int x, int y, std::string_view text,
                                             int colour, int background) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Glyph& glyph = fontGlyph(static_cast<unsigned char>(text[i]));
    for (int row = 0; row < 8; ++row)
      for (int bit = 0; bit < 8; ++bit) {
        const int px = x + static_cast<int>(i) * 8 + bit;
        // The top bit of a glyph row is its leftmost pixel. Unset bits must match the background,
        // so stray pixels inside a cell fail too.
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
inline ::testing::AssertionResult boxShows(const Page& page, std::string text) {
  if (text.size() % 2 != 0) text.insert(0, " ");
  // Half of an 8-pixel character is 4, so "abc", padded to four characters, starts at 320 - 16 =
  // 304. An even length keeps the start on a multiple of 8.
  return pageTextIs(page, 320 - 4 * static_cast<int>(text.size()), 88, text, 15, 1);
}

// Both corners are included: 0, 0 to 7, 7 covers 64 pixels.
inline int countOnPage(const Page& page, int x1, int y1, int x2, int y2, int colour) {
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
    // Creates work_ as well, as the parent of SUB.
    fs::create_directories(work_ / "SUB");
  }
  ReplayResult replay(const std::string& script) {
    const fs::path file = temp_.path() / "session.replay";
    test::writeFileBytes(file, test::inReplayMode(script));
    return runReplay(work_, {file.string()});
  }
  // Takes the same name as the script's shot line, because the tool runs in work_.
  std::optional<Page> shot(const std::string& name) {
    return test::readPngPage((work_ / name).string());
  }
  test::TempDirectory temp_;
  fs::path work_;
};

// The shapes saved by the shipped example scripts are compared with these points in this order, so
// the scripts and this list must change together.
inline const std::vector<Point> kVaseClicks = {{405, 60},  {390, 80},  {385, 110}, {430, 150},
                                               {470, 200}, {465, 245}, {430, 285}, {410, 300},
                                               {415, 315}, {321, 315}};

}  // namespace clayvane::replay_session
