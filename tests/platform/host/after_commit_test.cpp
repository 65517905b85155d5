// The call after a commit's rename, through which the browser backend makes a completed file
// last: it comes once the target holds the new bytes and the temporary file is gone, never for
// a commit that failed, and its refusal fails the commit. This program defines the call itself
// (in place of the library's weak one); it answers true unless a test says otherwise.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/host/atomic_file.h"

namespace clayvane {

namespace {

struct AfterCommitProbe {
  bool answer = true;
  std::vector<std::string> targets;
  std::vector<std::string> contents;    // what each target held when the call came
  std::vector<std::size_t> dirEntries;  // files in the target's folder then
};
AfterCommitProbe probe;

std::string readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace

bool afterCommit(const std::string& target) {
  probe.targets.push_back(target);
  probe.contents.push_back(readAll(target));
  const auto folder = std::filesystem::path(target).parent_path();
  probe.dirEntries.push_back(
      static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {})));
  if (!probe.answer) errno = ENOSPC;
  return probe.answer;
}

namespace {

namespace fs = std::filesystem;

class AfterCommitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    probe = {};
    std::string pattern = (fs::temp_directory_path() / "clayvane-after-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    probe = {};
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  fs::path dir_;
};

TEST_F(AfterCommitTest, ComesAfterTheRenameWithTheNewBytesInPlace) {
  const fs::path target = dir_ / "VASE.POT";
  std::ofstream(target, std::ios::binary) << "old";
  AtomicFile file;
  ASSERT_TRUE(file.open(target.string()));
  ASSERT_TRUE(file.write("new bytes"));
  ASSERT_TRUE(file.commit(true));
  ASSERT_EQ(probe.targets.size(), 1U);
  EXPECT_EQ(probe.targets[0], target.string());
  EXPECT_EQ(probe.contents[0], "new bytes");
  EXPECT_EQ(probe.dirEntries[0], 1U);  // the temporary file is already renamed away
}

TEST_F(AfterCommitTest, ItsRefusalFailsTheCommit) {
  probe.answer = false;
  const fs::path target = dir_ / "VASE.WRL";
  AtomicFile file;
  ASSERT_TRUE(file.open(target.string()));
  ASSERT_TRUE(file.write("world"));
  errno = 0;
  EXPECT_FALSE(file.commit(true));
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(probe.targets.size(), 1U);
}

TEST_F(AfterCommitTest, NotCalledWhenTheCommitFails) {
  const fs::path target = dir_ / "KEEP.POT";
  std::ofstream(target, std::ios::binary) << "kept";
  AtomicFile file;
  ASSERT_TRUE(file.open(target.string()));
  ASSERT_TRUE(file.write("other"));
  EXPECT_FALSE(file.commit(false, ExistingTarget::Keep));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_TRUE(probe.targets.empty());
  EXPECT_EQ(readAll(target), "kept");

  AtomicFile discarded;
  ASSERT_TRUE(discarded.open((dir_ / "GONE.POT").string()));
  discarded.discard();
  EXPECT_TRUE(probe.targets.empty());
}

}  // namespace
}  // namespace clayvane
