// The exporter tests' helpers: temporary directories, files, profiles and the tool runner.
#include "export_test_support.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "geometry/revolution.h"
#include "platform/host/atomic_file.h"
#include "shapefile/shape_codec.h"
#include "support/child_process.h"
#include "vrml/vrml_text.h"

namespace clayvane::test {

// The directory is made here and not with the fixture object. Enter::No is passed because tests
// hand dir_ to the tool as its working directory and build their own paths from it.
void TempDirTest::SetUp() {
  temp_.emplace(TempDirectory::Enter::No);
  dir_ = temp_->path();
}

// Ends the directory's object before the fixture goes; dir_ still holds the path but no longer
// names anything usable.
void TempDirTest::TearDown() {
  temp_.reset();
}

std::string readFile(const fs::path& path) {
  return readFileBytes(path);
}

void writeFile(const fs::path& path, const std::string& bytes) {
  // Binary mode keeps CR LF and shape bytes as given, and trunc drops what an existing file held.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // ASSERT returns from this helper only: the test is marked as failed but goes on after the call.
  ASSERT_TRUE(out.good()) << path;
}

void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
  writeFile(path, std::string(bytes.begin(), bytes.end()));
}

Profile profileOf(std::initializer_list<std::pair<double, double>> vertices) {
  return profileFrom(std::vector<std::pair<double, double>>(vertices));
}

// The count serves as the next free slot and as the number stored so far. The caller must not pass
// more vertices than the profile's array holds.
Profile profileFrom(const std::vector<std::pair<double, double>>& vertices) {
  Profile profile;
  for (const auto& [x, y] : vertices) {
    profile.vertices[static_cast<std::size_t>(profile.count)] = {x, y};
    ++profile.count;
  }
  return profile;
}

// Vertex 0 is (40, 30) and vertex 12 is (124, 306). No two share a coordinate, so a lost or
// swapped vertex changes the world. The count must fit the profile's array.
Profile steppedProfile(int count) {
  Profile profile;
  for (int i = 0; i < count; ++i)
    profile.vertices[static_cast<std::size_t>(i)] = {40.0 + 7.0 * i, 30.0 + 23.0 * i};
  profile.count = count;
  return profile;
}

// Works through the global shapeStore, which keeps this profile and mesh afterwards. The profile
// has to be stored before buildExportGrid, and the grid built before the mesh is written out. The
// tool under test is a separate process and does not see this store.
std::string programWorld(const Profile& profile) {
  shapeStore.profile = profile;
  buildExportGrid();
  std::string text;
  // Every line gets its CR LF, the last one too, so a world ends with a line break.
  writeVrmlLines(shapeStore.mesh, profile.count, [&text](std::string_view line) {
    text.append(line);
    text.append("\r\n");
  });
  return text;
}

// Uses the first place where label occurs. strtod skips blanks before the number and gives 0 when
// none follows. The NaN for a missing label equals nothing, so an equality check on it fails.
double numberAfter(const std::string& text, const std::string& label) {
  const std::size_t at = text.find(label);
  if (at == std::string::npos) return std::nan("");
  return std::strtod(text.c_str() + at + label.size(), nullptr);
}

std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// "a\r\nb" and "a\r\nb\r\n" both give a and b: no empty line is added for a final break, and an
// empty text gives no lines. A lone LF stays inside its line.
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
    // Searching backwards from position 0 can match only at the start of the name.
    if (name.rfind(kTemporaryPrefix, 0) == 0) found.push_back(name);
  }
  return found;
}

// The limits left at -1 are passed on as they are. A tool ended by a signal is told apart by the
// signal field.
ToolRun runExportTool(const fs::path& cwd, const std::vector<std::string>& args,
                      const ToolLimits& limits) {
  ChildLimits childLimits;
  childLimits.maxFileSizeBytes = limits.maxFileSizeBytes;
  childLimits.stdoutFd = limits.stdoutFd;
  const ChildRun child =
      runChild(fs::path(CLAYVANE_BINARY_DIR) / "src/cli/clayvane-export", args, cwd, childLimits);
  return {child.exitCode, child.signal, child.out, child.err};
}

}  // namespace clayvane::test
