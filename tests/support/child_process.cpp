// The child-process runner of the tests: fork, set up the child, exec, wait, read the captures.
#include "support/child_process.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "support/files.h"

namespace clayvane::test {

ChildRun runChild(const std::filesystem::path& program, const std::vector<std::string>& args,
                  const std::filesystem::path& cwd, const ChildLimits& limits) {
  char outTemplate[] = "/tmp/clayvane-child-out-XXXXXX";
  char errTemplate[] = "/tmp/clayvane-child-err-XXXXXX";
  const int outFd = ::mkstemp(outTemplate);
  const int errFd = ::mkstemp(errTemplate);
  ChildRun run;
  if (outFd < 0 || errFd < 0) {
    ADD_FAILURE() << "cannot capture the output of " << program;
    return run;
  }

  std::vector<std::string> argStrings{program.string()};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into argStrings, which must not change before exec. All this is built before
  // the fork because the child may not allocate.
  for (std::string& arg : argStrings) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only async-signal-safe calls until exec.
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::dup2(limits.stdoutFd >= 0 ? limits.stdoutFd : outFd, STDOUT_FILENO);
    ::dup2(errFd, STDERR_FILENO);
    // With the signal ignored, which exec preserves, a write past the limit fails with EFBIG
    // instead of killing the program.
    if (limits.maxFileSizeBytes >= 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit {};
      limit.rlim_cur = static_cast<rlim_t>(limits.maxFileSizeBytes);
      limit.rlim_max = static_cast<rlim_t>(limits.maxFileSizeBytes);
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    ::alarm(limits.timeoutSeconds);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  if (pid < 0) {
    ADD_FAILURE() << "fork failed";
  } else {
    int status = 0;
    // A signal can interrupt the wait while the child still runs, so it is repeated.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  }
  ::close(outFd);
  ::close(errFd);
  run.out = readFileBytes(outTemplate);
  run.err = readFileBytes(errTemplate);
  ::unlink(outTemplate);
  ::unlink(errTemplate);
  return run;
}

}  // namespace clayvane::test
