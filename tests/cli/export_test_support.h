// Helpers for the exporter's tests: a fresh temporary directory per test, whole-file reads and
// writes, shape files made from coordinates, and running the built clayvane-export.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shape/shape_store.h"
#include "support/files.h"

namespace clayvane::test {

namespace fs = std::filesystem;

// A directory of its own for each test, removed afterwards.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::optional<TempDirectory> temp_;
  fs::path dir_;
};

std::string readFile(const fs::path& path);
void writeFile(const fs::path& path, const std::string& bytes);
void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes);

Profile profileOf(std::initializer_list<std::pair<double, double>> vertices);
// The profile of the given (x, y) vertices, in order.
Profile profileFrom(const std::vector<std::pair<double, double>>& vertices);
// A profile of count vertices with whole-number coordinates that differ from vertex to vertex.
Profile steppedProfile(int count);

// The world the window program's Export WRL writes for profile: its lines joined with CR LF.
std::string programWorld(const Profile& profile);

// Splits text at CR LF; a text that does not end with CR LF gives a last line holding the rest.
std::vector<std::string> crlfLines(const std::string& text);

// The number printed right after label in text (as "volume 12.5"); NaN when label is missing.
double numberAfter(const std::string& text, const std::string& label);

// a followed by b: a command line with more arguments.
std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b);

// Names in dir that start with the temporary-file prefix.
std::vector<std::string> temporaryFilesIn(const fs::path& dir);

struct ToolRun {
  int exitCode = -1;  // -1 when the tool did not exit normally
  int signal = 0;
  std::string out;
  std::string err;
};

struct ToolLimits {
  long long maxFileSizeBytes = -1;  // RLIMIT_FSIZE for the tool, with SIGXFSZ ignored
  int stdoutFd = -1;                // the tool's standard output instead of the capture
};

// Runs the built clayvane-export with args in the working directory cwd.
ToolRun runExportTool(const fs::path& cwd, const std::vector<std::string>& args,
                      const ToolLimits& limits = {});

}  // namespace clayvane::test
