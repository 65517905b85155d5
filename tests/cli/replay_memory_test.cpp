// The replay's memory does not grow with its script: 16 MB of `type` lines run to their end in
// at most 64 MB natively, and under node in at most 64 MB more than the same program on a
// script of a few lines; a bad line at the end of such a script still runs nothing. Peaks are
// the replay's own maximum resident set size, read from wait4.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/headless/script.h"
#include "support/files.h"
#include "support/headless_support.h"
#include "support/script_clicks.h"

#if defined(__SANITIZE_ADDRESS__)
#define CLAYVANE_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CLAYVANE_ASAN 1
#endif
#endif

namespace clayvane {
namespace {

namespace fs = std::filesystem;

const fs::path kNativeReplay = fs::path(CLAYVANE_BINARY_DIR) / "src/cli/clayvane-replay";
const fs::path kWebReplay = fs::path(CLAYVANE_SOURCE_DIR) / "build-web/src/cli/clayvane-replay.js";

constexpr long kMegabyte = 1024 * 1024;
constexpr long kBound = 64 * kMegabyte;
// Near the limit, leaving room for the lines that open and close the typing.
constexpr std::size_t kBigScript = headless::MaxScriptBytes - 100;
#ifdef CLAYVANE_ASAN
// The sanitizer's replay takes about 85 s for the whole size, and its own memory makes a peak
// meaningless: there the native run types a quarter of it, to its end, without the bound.
constexpr std::size_t kNativeTyping = headless::MaxScriptBytes / 4;
#else
constexpr std::size_t kNativeTyping = kBigScript;
#endif

struct MeasuredRun {
  int status = -1;     // -1 when the program did not exit
  long peakBytes = 0;  // maximum resident set size
  std::string err;
};

// Runs command in cwd, its output dropped and its errors kept, and reads its peak from wait4.
// The test program stays small when it forks, since the child's size before exec counts too.
MeasuredRun runMeasured(const std::vector<std::string>& command, const fs::path& cwd) {
  const fs::path errPath = cwd.parent_path() / (cwd.filename().string() + ".err");
  std::vector<std::string> args = command;
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only async-signal-safe calls until exec.
    const int errFd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int nullFd = ::open("/dev/null", O_WRONLY);
    if (errFd < 0 || nullFd < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::dup2(nullFd, STDOUT_FILENO);
    ::dup2(errFd, STDERR_FILENO);
    ::alarm(240);  // a hung run fails the test instead of stopping it
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  MeasuredRun run;
  if (pid < 0) {
    ADD_FAILURE() << "fork failed";
    return run;
  }
  int status = 0;
  struct rusage usage {};
  while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  run.peakBytes = usage.ru_maxrss * 1024;  // kilobytes on Linux
  run.err = test::readFileBytes(errPath);
  return run;
}

std::vector<std::string> nativeCommand(const fs::path& script) {
  return {kNativeReplay.string(), script.string()};
}
std::vector<std::string> nodeCommand(const fs::path& script) {
  return {CLAYVANE_NODE, kWebReplay.string(), script.string()};
}

// Writes, line by line, a script that dismisses the About panel, opens FILE > Directory, types
// into its field with `type` lines of 64 bytes up to at most `bytes` in all (none without
// typing), then leaves the field and quits; first comes before it all, last after it. In the
// replay-waits mode of the tests every command but the last is followed by its wait, counted
// in the size. Returns the size written.
std::size_t writeTypingScript(const fs::path& path, std::size_t bytes, bool typing,
                              const std::string& first = {}, const std::string& last = {}) {
  const std::string twoKeys = test::inReplayMode("key a\nkey b\n");
  const std::string wait = twoKeys.substr(6, twoKeys.size() - 12);
  std::vector<std::string> head = {"press right", "release", "click 50 20", "click 50 60"};
  if (!first.empty()) head.insert(head.begin(), first);
  std::vector<std::string> tail = {"key esc", "click 50 68", test::kClickYes};
  for (std::string& line : tail)
    if (line.ends_with('\n')) line.pop_back();
  if (!last.empty()) tail.push_back(last);

  std::ofstream out(path, std::ios::binary);
  std::size_t written = 0;
  const auto put = [&](const std::string& line, bool waitAfter) {
    out << line << '\n';
    written += line.size() + 1;
    if (waitAfter) {
      out << wait;
      written += wait.size();
    }
  };
  for (const std::string& line : head) put(line, true);
  std::size_t tailBytes = 0;
  for (const std::string& line : tail) tailBytes += line.size() + 1 + wait.size();
  std::string typeLine = "type ";
  while (typeLine.size() < 63) typeLine += "the quick brown fox jumps over the lazy dog ";
  typeLine.resize(63);
  while (typing && written + typeLine.size() + 1 + wait.size() + tailBytes <= bytes)
    put(typeLine, true);
  for (std::size_t i = 0; i < tail.size(); ++i) put(tail[i], i + 1 < tail.size());
  out.close();
  EXPECT_TRUE(out.good()) << path;
  EXPECT_EQ(fs::file_size(path), written);
  return written;
}

class ReplayMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    work_ = temp_.path() / "work";
    fs::create_directory(work_);
  }
  test::TempDirectory temp_{test::TempDirectory::Enter::No};
  fs::path work_;
};

TEST_F(ReplayMemoryTest, SixteenMegabytesOfTypingRunNatively) {
  const fs::path script = temp_.path() / "typing.replay";
  ASSERT_GT(writeTypingScript(script, kNativeTyping, true), kNativeTyping - 100);
  const MeasuredRun run = runMeasured(nativeCommand(script), work_);
  EXPECT_EQ(run.status, 0) << run.err;  // the program and the script ended together
  EXPECT_EQ(run.err, "");
#ifndef CLAYVANE_ASAN
  EXPECT_LE(run.peakBytes, kBound) << run.peakBytes / kMegabyte << " MB";
#endif
}

TEST_F(ReplayMemoryTest, SixteenMegabytesOfTypingRunUnderNode) {
  if (!fs::exists(kWebReplay)) GTEST_SKIP() << "no web build: " << kWebReplay;
  const fs::path small = temp_.path() / "short.replay";
  writeTypingScript(small, kBigScript, false);
  const MeasuredRun baseline = runMeasured(nodeCommand(small), work_);
  ASSERT_EQ(baseline.status, 0) << baseline.err;

  const fs::path script = temp_.path() / "typing.replay";
  ASSERT_GT(writeTypingScript(script, kBigScript, true), kBigScript - 100);
  const MeasuredRun run = runMeasured(nodeCommand(script), work_);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_LE(run.peakBytes, baseline.peakBytes + kBound)
      << run.peakBytes / kMegabyte << " MB against " << baseline.peakBytes / kMegabyte
      << " MB for the script without its typing";
}

// The first pass reads the whole script before anything runs: a shot on its first line is not
// taken, and nothing else is written, when its last line does not parse.
TEST_F(ReplayMemoryTest, ABadLastLineOfABigScriptRunsNothing) {
  const fs::path script = temp_.path() / "bad-end.replay";
  writeTypingScript(script, kBigScript, true, "shot first.png", "frobnicate 3");
  std::size_t lines = 0;
  {
    std::ifstream in(script, std::ios::binary);
    for (std::string line; std::getline(in, line);) ++lines;
  }
  std::vector<std::vector<std::string>> commands = {nativeCommand(script)};
  if (fs::exists(kWebReplay)) commands.push_back(nodeCommand(script));
  for (const auto& command : commands) {
    SCOPED_TRACE(command[0]);
    const MeasuredRun run = runMeasured(command, work_);
    EXPECT_EQ(run.status, headless::kStatusBadScript);
    EXPECT_EQ(run.err, "clayvane-replay: line " + std::to_string(lines) +
                           ": unknown command 'frobnicate'\n");
    EXPECT_TRUE(test::namesIn(work_).empty()) << "no shot, no file";
#ifndef CLAYVANE_ASAN
    if (command[0] == kNativeReplay.string()) {
      EXPECT_LE(run.peakBytes, kBound);
    }
#endif
  }
}

}  // namespace
}  // namespace clayvane
