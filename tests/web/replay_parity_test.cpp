// The replay program of the browser toolchain's build, run under node on the real files of a
// directory, against the native one: every example script and a few that end in error give
// the same exit status, the same files, the same decoded shot pixels and the same bytes of
// every shape file and world.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/headless_support.h"

namespace clayvane {
namespace {

namespace fs = std::filesystem;

const fs::path kNativeReplay = fs::path(CLAYVANE_BINARY_DIR) / "src/cli/clayvane-replay";
const fs::path kExamples = fs::path(CLAYVANE_SOURCE_DIR) / "examples";

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct ReplayRun {
  int status = -1;
  std::string err;
  std::map<std::string, fs::path> files;  // by name, what the run left in its directory
};

// Runs command SCRIPT in a fresh directory dir and lists the files it left there.
ReplayRun runIn(const fs::path& dir, const std::string& command, const fs::path& script) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path err = dir.string() + ".err";
  const std::string line = "cd '" + dir.string() + "' && " + command + " '" + script.string() +
                           "' >/dev/null 2>'" + err.string() + "'";
  const int raw = std::system(line.c_str());
  ReplayRun run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.err = readBytes(err);
  for (const auto& entry : fs::directory_iterator(dir))
    run.files[entry.path().filename().string()] = entry.path();
  return run;
}

class WebReplayParity : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(CLAYVANE_WEB_REPLAY)) << "not built: " << CLAYVANE_WEB_REPLAY;
    work_ = fs::path(CLAYVANE_TEST_DUMPS) / "web-parity" /
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }

  // Runs the script both ways and checks that the outcomes agree; returns the native run.
  ReplayRun expectSameOutcome(const fs::path& script) {
    SCOPED_TRACE(script.string());
    const ReplayRun native = runIn(work_ / "native", "'" + kNativeReplay.string() + "'", script);
    const ReplayRun web = runIn(
        work_ / "web", "'" + std::string(CLAYVANE_NODE) + "' '" CLAYVANE_WEB_REPLAY "'", script);
    EXPECT_EQ(web.status, native.status) << "web stderr: " << web.err;
    EXPECT_EQ(web.err, native.err);
    std::vector<std::string> nativeNames, webNames;
    for (const auto& [name, path] : native.files) nativeNames.push_back(name);
    for (const auto& [name, path] : web.files) webNames.push_back(name);
    EXPECT_EQ(webNames, nativeNames);
    for (const auto& [name, nativePath] : native.files) {
      const auto other = web.files.find(name);
      if (other == web.files.end()) continue;
      SCOPED_TRACE(name);
      if (nativePath.extension() == ".png") {
        const auto nativePage = test::readPngPage(nativePath.string());
        const auto webPage = test::readPngPage(other->second.string());
        EXPECT_TRUE(nativePage.has_value());
        EXPECT_TRUE(webPage.has_value()) << "web shot does not decode to palette colours";
        EXPECT_TRUE(nativePage && webPage && *webPage == *nativePage) << "shot pixels differ";
      } else {
        EXPECT_EQ(readBytes(other->second), readBytes(nativePath));
      }
    }
    return native;
  }

  fs::path work_;
};

TEST_F(WebReplayParity, ExampleScriptsGiveTheSameShotsShapesAndWorlds) {
  std::vector<fs::path> scripts;
  for (const auto& entry : fs::directory_iterator(kExamples))
    if (entry.path().extension() == ".replay") scripts.push_back(entry.path());
  std::sort(scripts.begin(), scripts.end());
  ASSERT_FALSE(scripts.empty());
  for (const fs::path& script : scripts) {
    const ReplayRun native = expectSameOutcome(script);
    // Each example ends cleanly after saving, exporting and taking shots.
    EXPECT_EQ(native.status, 0) << script;
    EXPECT_TRUE(native.files.count("VASE.POT") == 1 && native.files.count("VASE.WRL") == 1)
        << script;
    EXPECT_TRUE(std::any_of(native.files.begin(), native.files.end(), [](const auto& f) {
      return f.second.extension() == ".png";
    })) << script;
  }
}

// Exit statuses other than 0 survive the browser toolchain's runtime, and a shot that cannot
// be replaced fails the same way.
TEST_F(WebReplayParity, ErrorStatusesAreTheSame) {
  struct Case {
    const char* name;
    const char* script;
    int status;
  };
  const Case cases[] = {
      {"runs-out", "", 3},
      {"does-not-parse", "mouse on\nfrobnicate 1 2\n", 2},
      {"shot-then-runs-out", "mouse on\npress right\nrelease\nshot menu.png\n", 3},
  };
  fs::create_directories(fs::path(CLAYVANE_TEST_DUMPS) / "web-parity");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path script =
        fs::path(CLAYVANE_TEST_DUMPS) / "web-parity" / (std::string(c.name) + ".replay");
    std::ofstream(script, std::ios::binary) << c.script;
    const ReplayRun native = expectSameOutcome(script);
    EXPECT_EQ(native.status, c.status);
  }
}

}  // namespace
}  // namespace clayvane
