// Child processes over fork and exec, with non-blocking pipes read through poll and the end of
// the child seen through a pidfd.
#include "host_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>
#include <utility>

namespace clayvane::wintest {
namespace {

using Clock = std::chrono::steady_clock;

int msLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

int decodeStatus(int raw) {
  if (WIFEXITED(raw)) return WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
  return -1;
}

}  // namespace

std::optional<Child> Child::start(const std::vector<std::string>& argv, const Environment& changes,
                                  ErrorOutput errors) {
  int out[2];
  int err[2] = {-1, -1};
  if (pipe2(out, O_CLOEXEC) != 0) return std::nullopt;
  if (errors == ErrorOutput::Keep && pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return std::nullopt;
  }
  const auto closeAll = [&] {
    for (int fd : {out[0], out[1], err[0], err[1]})
      if (fd >= 0) close(fd);
  };
  const pid_t pid = fork();
  if (pid < 0) {
    closeAll();
    return std::nullopt;
  }
  if (pid == 0) {
    // The child ends with the test, even when the test is killed.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    dup2(out[1], STDOUT_FILENO);
    const int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) dup2(devNull, STDIN_FILENO);
    dup2(errors == ErrorOutput::Keep ? err[1] : devNull, STDERR_FILENO);
    for (const auto& [name, value] : changes) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(out[1]);
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  if (err[1] >= 0) {
    close(err[1]);
    fcntl(err[0], F_SETFL, O_NONBLOCK);
  }
  // The child is not reaped before the pidfd is open, so the pid cannot name another process.
  // (Called by number: glibc 2.36 declares pidfd_open without C linkage.)
  const int exitFd = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  return Child(pid, out[0], err[0], exitFd);
}

Child::Child(Child&& other) noexcept
    : pid_(other.pid_),
      out_(other.out_),
      err_(other.err_),
      exitFd_(other.exitFd_),
      outBuffer_(std::move(other.outBuffer_)),
      errBuffer_(std::move(other.errBuffer_)),
      status_(other.status_) {
  other.pid_ = -1;
  other.out_ = -1;
  other.err_ = -1;
  other.exitFd_ = -1;
}

Child::~Child() {
  if (pid_ > 0 && !status_) {
    // A polite end first, so that a server can remove its lock file and socket.
    kill(pid_, SIGTERM);
    if (!wait(std::chrono::seconds(5))) {
      kill(pid_, SIGKILL);
      int raw = 0;
      waitpid(pid_, &raw, 0);
    }
  }
  if (out_ >= 0) close(out_);
  if (err_ >= 0) close(err_);
  if (exitFd_ >= 0) close(exitFd_);
}

// Reads what is available on fd into buffer, waiting until the deadline for something;
// returns false at the end of the output.
bool Child::fill(int fd, std::string& buffer, Clock::time_point deadline) {
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, msLeft(deadline)) <= 0) return true;
  char chunk[4096];
  const ssize_t n = read(fd, chunk, sizeof chunk);
  if (n == 0) return false;
  if (n > 0) buffer.append(chunk, static_cast<std::size_t>(n));
  return true;
}

std::optional<std::string> Child::readLine(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const auto end = outBuffer_.find('\n');
    if (end != std::string::npos) {
      std::string line = outBuffer_.substr(0, end);
      outBuffer_.erase(0, end + 1);
      return line;
    }
    if (Clock::now() >= deadline || !fill(out_, outBuffer_, deadline)) return std::nullopt;
  }
}

std::optional<std::string> Child::readToEnd(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (fill(out_, outBuffer_, deadline)) {
    if (Clock::now() >= deadline) return std::nullopt;
  }
  return std::exchange(outBuffer_, {});
}

bool Child::waitForLine(const std::string& want, std::chrono::milliseconds timeout,
                        std::vector<std::string>* skipped) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return false;
    const auto line = readLine(left);
    if (!line) return false;
    if (*line == want) return true;
    if (skipped) skipped->push_back(*line);
  }
}

bool Child::running() {
  if (status_ || pid_ <= 0) return false;
  int raw = 0;
  if (waitpid(pid_, &raw, WNOHANG) == pid_) {
    status_ = decodeStatus(raw);
    return false;
  }
  return true;
}

std::optional<int> Child::wait(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (running()) {
    if (Clock::now() >= deadline) return std::nullopt;
    if (exitFd_ >= 0) {
      // The pidfd becomes readable when the child ends.
      pollfd p{exitFd_, POLLIN, 0};
      if (poll(&p, 1, msLeft(deadline)) < 0 && errno != EINTR) return std::nullopt;
    } else {
      // A kernel without pidfds: look again shortly.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  return status_;
}

std::string Child::errorOutput() {
  if (err_ < 0) return errBuffer_;
  while (fill(err_, errBuffer_, Clock::now())) {
    pollfd p{err_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) break;
  }
  return errBuffer_;
}

ToolResult runTool(const std::vector<std::string>& argv, const Environment& changes,
                   std::chrono::milliseconds timeout) {
  auto child = Child::start(argv, changes);
  if (!child) return {};
  const auto deadline = Clock::now() + timeout;
  ToolResult result;
  result.output = child->readToEnd(timeout).value_or(std::string{});
  result.status = child->wait(std::chrono::milliseconds(msLeft(deadline))).value_or(-1);
  return result;
}

}  // namespace clayvane::wintest
