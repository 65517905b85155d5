// Running a built program from a test: no shell, the arguments passed as they are, its output
// and errors captured, and a time limit so a hung program fails the test instead of stopping it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace clayvane::test {

struct ChildRun {
  int exitCode = -1;  // -1 when the program did not exit normally
  int signal = 0;     // the signal that ended it, if one did
  std::string out;
  std::string err;
};

struct ChildLimits {
  long long maxFileSizeBytes = -1;  // RLIMIT_FSIZE for the program, with SIGXFSZ ignored
  unsigned timeoutSeconds = 60;     // then SIGALRM ends it
  int stdoutFd = -1;  // the program's standard output when not -1 (a terminal, say), else captured
};

// Runs program with args in the working directory cwd.
ChildRun runChild(const std::filesystem::path& program, const std::vector<std::string>& args,
                  const std::filesystem::path& cwd, const ChildLimits& limits = {});

}  // namespace clayvane::test
