// Files for tests: a fresh temporary directory for a test's lifetime, and whole-file reads and
// writes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace clayvane::test {

// A fresh directory under the system's temporary directory, by default also the current one
// for its lifetime. On destruction it is left (back to the directory the test started in) and
// removed with everything in it, whatever write bits a test took away.
class TempDirectory {
 public:
  enum class Enter { Yes, No };
  explicit TempDirectory(Enter enter = Enter::Yes);
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;
  // The directory's canonical path.
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// Writes the bytes as the whole file (a failed test when it cannot).
void writeFileBytes(const std::filesystem::path& path, std::string_view bytes);
// The whole file; empty when it cannot be read.
std::string readFileBytes(const std::filesystem::path& path);
// The names in a directory, hidden ones too, sorted.
std::vector<std::string> namesIn(const std::filesystem::path& directory);
// Takes every write bit away.
void makeReadOnly(const std::filesystem::path& path);

}  // namespace clayvane::test
