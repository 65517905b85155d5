// A shot into a folder without write bits is refused as the exporter refuses its output there,
// also for root (who could write there): the same words, the replay's status for a shot that
// cannot be written, and nothing left in the folder. Natively and, where it is built, under node.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "support/child_process.h"
#include "support/files.h"
#include "support/headless_support.h"
#include "support/script_clicks.h"

namespace clayvane {
namespace {

namespace fs = std::filesystem;

const fs::path kBuild = CLAYVANE_BINARY_DIR;
const fs::path kWebReplay = fs::path(CLAYVANE_SOURCE_DIR) / "build-web/src/cli/clayvane-replay.js";

TEST(ReplayShotFolder, WithoutWriteBitsIsRefusedLikeTheExportersOutput) {
  const test::TempDirectory temp(test::TempDirectory::Enter::No);
  const fs::path locked = temp.path() / "locked";
  fs::create_directory(locked);
  const fs::path script = temp.path() / "shot.replay";
  const std::string text =
      test::inReplayMode("press right\nrelease\nclick 50 20\nshot menu.png\nclick 50 68\n" +
                         std::string(test::kClickYes));
  test::writeFileBytes(script, text);
  const std::size_t shotAt = text.find("shot menu.png");
  const std::string shotLine =
      std::to_string(1 + std::count(text.begin(), text.begin() + static_cast<long>(shotAt), '\n'));
  test::makeReadOnly(locked);

  const fs::path sample = fs::path(CLAYVANE_SOURCE_DIR) / "examples" / "SAMPLE.POT";
  const test::ChildRun exporter =
      test::runChild(kBuild / "src/cli/clayvane-export",
                     {"-o", (locked / "SAMPLE.WRL").string(), sample.string()}, temp.path());
  EXPECT_EQ(exporter.exitCode, 1);
  const std::string refusal = "cannot write in " + locked.string() + ": the directory is read-only";
  ASSERT_EQ(exporter.err, sample.string() + ": " + refusal + "\n");

  struct Replay {
    const char* name;
    fs::path program;
    std::vector<std::string> args;
  };
  std::vector<Replay> replays = {{"native", kBuild / "src/cli/clayvane-replay", {script.string()}}};
  if (fs::exists(kWebReplay))
    replays.push_back({"node", CLAYVANE_NODE, {kWebReplay.string(), script.string()}});
  for (const Replay& replay : replays) {
    SCOPED_TRACE(replay.name);
    const test::ChildRun run = test::runChild(replay.program, replay.args, locked);
    EXPECT_EQ(run.exitCode, headless::kStatusShotFailed);
    EXPECT_EQ(run.err, "clayvane-replay: line " + shotLine + ": " + refusal + "\n");
    EXPECT_TRUE(test::namesIn(locked).empty());
  }
}

}  // namespace
}  // namespace clayvane
