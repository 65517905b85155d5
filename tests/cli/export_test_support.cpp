// The exporter tests' helpers: temporary directories, files, profiles and the tool runner.
#include "export_test_support.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "geometry/revolution.h"
#include "platform/host/atomic_file.h"
#include "shapefile/shape_codec.h"
#include "vrml/vrml_text.h"

namespace clayvane::test {

void TempDirTest::SetUp() {
  std::string pattern = (fs::temp_directory_path() / "clayvane-export-test-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  dir_ = pattern;
}

void TempDirTest::TearDown() {
  std::error_code ignored;
  // Read-only entries made by a test do not stop root from removing them.
  fs::remove_all(dir_, ignored);
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  writeFile(path, std::string(bytes.begin(), bytes.end()));
}

Profile profileOf(std::initializer_list<std::pair<double, double>> vertices) {
  Profile profile;
  for (const auto& [x, y] : vertices) {
    profile.vertices[static_cast<std::size_t>(profile.count)] = {x, y};
    ++profile.count;
  }
  return profile;
}

Profile steppedProfile(int count) {
  Profile profile;
  for (int i = 0; i < count; ++i)
    profile.vertices[static_cast<std::size_t>(i)] = {40.0 + 7.0 * i, 30.0 + 23.0 * i};
  profile.count = count;
  return profile;
}

std::string programWorld(const Profile& profile) {
  shapeStore.profile = profile;
  buildExportGrid();
  std::string text;
  writeVrmlLines(shapeStore.mesh, profile.count, [&text](std::string_view line) {
    text.append(line);
    text.append("\r\n");
  });
  return text;
}

std::vector<std::string> crlfLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::vector<std::string> temporaryFilesIn(const fs::path& dir) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(kTemporaryPrefix, 0) == 0) found.push_back(name);
  }
  return found;
}

ToolRun runExportTool(const fs::path& cwd, const std::vector<std::string>& args,
                      const ToolLimits& limits) {
  const std::string tool = std::string(CLAYVANE_BINARY_DIR) + "/src/cli/clayvane-export";
  char outTemplate[] = "/tmp/clayvane-export-out-XXXXXX";
  char errTemplate[] = "/tmp/clayvane-export-err-XXXXXX";
  const int outFd = ::mkstemp(outTemplate);
  const int errFd = ::mkstemp(errTemplate);
  ToolRun run;
  if (outFd < 0 || errFd < 0) {
    ADD_FAILURE() << "cannot capture the tool's output";
    return run;
  }

  std::vector<std::string> argStrings{tool};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argStrings) argv.push_back(arg.data());
  argv.push_back(nullptr);

  const pid_t pid = ::fork();
  if (pid == 0) {
    // Only async-signal-safe calls until exec.
    if (::chdir(cwd.c_str()) != 0) ::_exit(126);
    ::dup2(limits.stdoutFd >= 0 ? limits.stdoutFd : outFd, STDOUT_FILENO);
    ::dup2(errFd, STDERR_FILENO);
    if (limits.maxFileSizeBytes >= 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit {};
      limit.rlim_cur = static_cast<rlim_t>(limits.maxFileSizeBytes);
      limit.rlim_max = static_cast<rlim_t>(limits.maxFileSizeBytes);
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    ::alarm(60);  // a tool that hangs ends with SIGALRM instead of stopping the tests
    ::execv(tool.c_str(), argv.data());
    ::_exit(127);
  }
  if (pid < 0) {
    ADD_FAILURE() << "fork failed";
  } else {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  }
  ::close(outFd);
  ::close(errFd);
  run.out = readFile(outTemplate);
  run.err = readFile(errTemplate);
  ::unlink(outTemplate);
  ::unlink(errTemplate);
  return run;
}

}  // namespace clayvane::test
