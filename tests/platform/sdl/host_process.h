// Child processes for the window tests: start a program (no shell between) with its output on
// pipes, read its lines with a deadline, wait for its exit status; run a tool and take its
// output.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace clayvane::wintest {

using Environment = std::map<std::string, std::optional<std::string>>;  // nullopt: unset

// Where a child's standard error goes: a pipe read by errorOutput(), or nowhere (for a chatty
// server whose messages nobody reads, which would otherwise fill the pipe and stall it).
enum class ErrorOutput { Keep, Discard };

class Child {
 public:
  // Starts argv[0] (searched on PATH) with the environment changed as given.
  static std::optional<Child> start(const std::vector<std::string>& argv,
                                    const Environment& changes = {},
                                    ErrorOutput errors = ErrorOutput::Keep);
  Child(Child&& other) noexcept;
  Child& operator=(Child&&) = delete;
  Child(const Child&) = delete;
  ~Child();  // ends a child still running (SIGTERM, then SIGKILL)

  pid_t pid() const { return pid_; }
  // The next line of standard output, or nullopt at the deadline or the end of the output.
  std::optional<std::string> readLine(std::chrono::milliseconds timeout);
  // All of standard output up to its end, or nullopt when it does not end in time.
  std::optional<std::string> readToEnd(std::chrono::milliseconds timeout);
  // Reads lines until one equals want; the lines passed on the way are appended to skipped.
  bool waitForLine(const std::string& want, std::chrono::milliseconds timeout,
                   std::vector<std::string>* skipped = nullptr);
  // The exit status (or 128 + signal), or nullopt when it did not end in time.
  std::optional<int> wait(std::chrono::milliseconds timeout);
  bool running();
  // Everything written to standard error so far (after the child ended: all of it).
  std::string errorOutput();

 private:
  Child(pid_t pid, int out, int err, int exitFd)
      : pid_(pid), out_(out), err_(err), exitFd_(exitFd) {}
  bool fill(int fd, std::string& buffer, std::chrono::steady_clock::time_point deadline);

  pid_t pid_ = -1;
  int out_ = -1;
  int err_ = -1;     // -1 when standard error is discarded
  int exitFd_ = -1;  // a pidfd, readable once the child has ended
  std::string outBuffer_;
  std::string errBuffer_;
  std::optional<int> status_;
};

struct ToolResult {
  int status = -1;
  std::string output;
};
// Runs a tool to its end (killed after timeout) and returns its standard output.
ToolResult runTool(const std::vector<std::string>& argv, const Environment& changes = {},
                   std::chrono::milliseconds timeout = std::chrono::seconds(20));

}  // namespace clayvane::wintest
