// The temporary directory of a test and whole-file reads and writes.
#include "support/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace clayvane::test {
namespace fs = std::filesystem;

// Gives a test its own directory and takes it away again, with small file helpers beside it. The
// constructor notes the current directory before moving, and the destructor moves back before
// deleting. Failures while making the directory or writing files mark the test as failed, while
// cleanup ignores its errors.
TempDirectory::TempDirectory(Enter enter) {
  std::error_code ignored;
  if (enter == Enter::Yes) previous_ = fs::current_path(ignored);
  std::string pattern = (fs::temp_directory_path() / "clayvane-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a temporary directory";
    return;
  }
  // Symbolic links are resolved so that the path matches what the system reports as current
  // directory.
  path_ = fs::canonical(pattern);
  if (enter == Enter::Yes) fs::current_path(path_);
}

TempDirectory::~TempDirectory() {
  std::error_code ignored;
  if (!previous_.empty()) fs::current_path(previous_, ignored);
  // Empty when the directory was never made, so there is nothing to remove.
  if (path_.empty()) return;
  // A directory without write bits cannot be emptied by a user other than root.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    // Rights are added before the iterator steps on and opens that directory. Links are skipped
    // because the change would reach their targets, perhaps outside this tree.
    if (it->is_directory(ignored) && !it->is_symlink(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

void writeFileBytes(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << "cannot write " << path;
}

std::string readFileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> namesIn(const fs::path& directory) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no set order, so sorting makes results comparable.
  std::sort(names.begin(), names.end());
  return names;
}

void makeReadOnly(const fs::path& path) {
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0) << "cannot make " << path << " read-only";
}

}  // namespace clayvane::test
