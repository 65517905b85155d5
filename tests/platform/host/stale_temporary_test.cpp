// Temporary files carry their writer's process id; those of writers that no longer run and that
// have not changed for over ten minutes are removed when a file is written beside them.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "support/files.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/host/atomic_file.h"

namespace clayvane {
namespace {

namespace fs = std::filesystem;

// The id of a process that has just ended and been reaped, so no process has it now.
pid_t goneProcessId() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

std::string temporaryName(long pid, const std::string& rest) {
  return std::string(kTemporaryPrefix) + std::to_string(pid) + "-" + rest;
}

// Sets the last change of path (not of what a link names) to minutes ago.
void ageBy(const fs::path& path, int minutes) {
  timespec times[2];
  ::clock_gettime(CLOCK_REALTIME, &times[0]);
  times[0].tv_sec -= minutes * 60;
  times[1] = times[0];
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

class StaleTemporaryTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = temp_.path(); }
  std::vector<std::string> entries() const { return test::namesIn(dir_); }
  test::TempDirectory temp_{test::TempDirectory::Enter::No};
  fs::path dir_;
};

TEST_F(StaleTemporaryTest, TemporaryNamesCarryTheWritersProcessId) {
  AtomicFile file;
  ASSERT_TRUE(file.open((dir_ / "vase.WRL").string()));
  const std::string name = fs::path(file.temporaryPath()).filename().string();
  EXPECT_EQ(name.rfind(temporaryName(::getpid(), "vase.WRL."), 0), 0u) << name;
  EXPECT_EQ(temporaryFileWriter(name), ::getpid());
}

// Only a positive id that fits a process id is read: 0 and negative ids name process groups.
TEST_F(StaleTemporaryTest, WriterIdIsReadOnlyFromAWellFormedName) {
  struct Case {
    std::string name;
    long writer;
  };
  const std::string p(kTemporaryPrefix);
  const Case cases[] = {
      {p + "4242-vase.WRL.k2x8q0ab", 4242},
      {p + "1-x", 1},
      {p + "2147483647-x", 2147483647},
      {p + "2147483648-x", 0},   // beyond a process id
      {p + "99999999999-x", 0},  // too many digits
      {p + "0-x", 0},
      {p + "-1-x", 0},
      {p + "12x-y", 0},
      {p + "12", 0},
      {p + "vase.WRL.k2x8q0ab", 0},  // written before names carried the id
      {"x" + p + "12-y", 0},
      {"vase.WRL", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(temporaryFileWriter(c.name), c.writer) << c.name;
}

TEST_F(StaleTemporaryTest, WritingBesideThemRemovesOnlyStaleOnesOfGoneWriters) {
  const pid_t gone = goneProcessId();
  struct Leftover {
    std::string name;
    int ageMinutes;
    enum Kind { File, Directory, Link } kind;
    bool removed;
  };
  const std::vector<Leftover> leftovers = {
      {temporaryName(gone, "vase.WRL.aaaaaaaa"), 11, Leftover::File, true},
      {temporaryName(gone, "cup.POT.bbbbbbbb"), 60 * 24, Leftover::File, true},
      {temporaryName(gone, "young.WRL.cccccccc"), 9, Leftover::File, false},
      {temporaryName(::getpid(), "mine.WRL.dddddddd"), 11, Leftover::File, false},
      {temporaryName(1, "init.WRL.eeeeeeee"), 11, Leftover::File, false},  // a running process
      {std::string(kTemporaryPrefix) + "old.WRL.ffffffff", 11, Leftover::File, false},
      {temporaryName(gone, "dir.WRL.gggggggg"), 11, Leftover::Directory, false},
      {temporaryName(gone, "link.WRL.hhhhhhhh"), 11, Leftover::Link, false},
      {"vase.WRL.bak", 11, Leftover::File, false},
  };
  std::ofstream(dir_ / "kept.txt") << "a file the link names";
  for (const Leftover& l : leftovers) {
    const fs::path path = dir_ / l.name;
    switch (l.kind) {
      case Leftover::File:
        std::ofstream(path) << "half a world";
        break;
      case Leftover::Directory:
        fs::create_directory(path);
        break;
      case Leftover::Link:
        fs::create_symlink("kept.txt", path);
        break;
    }
    ageBy(path, l.ageMinutes);
  }

  AtomicFile file;
  ASSERT_TRUE(file.open((dir_ / "new.WRL").string()));
  ASSERT_TRUE(file.write("world"));
  ASSERT_TRUE(file.commit(false));

  for (const Leftover& l : leftovers)
    EXPECT_EQ(fs::exists(fs::symlink_status(dir_ / l.name)), !l.removed) << l.name;
  EXPECT_TRUE(fs::exists(dir_ / "kept.txt"));
  EXPECT_TRUE(fs::exists(dir_ / "new.WRL"));
}

TEST_F(StaleTemporaryTest, AReadOnlyDirectoryIsLeftAlone) {
  const std::string stale = temporaryName(goneProcessId(), "vase.WRL.aaaaaaaa");
  std::ofstream(dir_ / stale) << "half a world";
  ageBy(dir_ / stale, 11);
  fs::permissions(dir_, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_TRUE(isReadOnlyDirectory(dir_.string()));
  removeStaleTemporaries(dir_.string());
  EXPECT_EQ(entries(), std::vector<std::string>{stale});
}

TEST_F(StaleTemporaryTest, ReadOnlyMeansNoWriteBitAtAll) {
  struct Case {
    fs::perms perms;
    bool readOnly;
  };
  using P = fs::perms;
  const Case cases[] = {
      {P::owner_read | P::owner_exec, true},
      {P::owner_read | P::owner_exec | P::group_read | P::others_exec, true},
      {P::owner_all, false},
      {P::owner_read | P::owner_exec | P::group_write, false},
      {P::owner_read | P::owner_exec | P::others_write, false},
  };
  for (const Case& c : cases) {
    fs::permissions(dir_, c.perms);
    EXPECT_EQ(isReadOnlyDirectory(dir_.string()), c.readOnly) << static_cast<int>(c.perms);
  }
  std::ofstream(dir_ / "file") << "a regular file";
  EXPECT_FALSE(isReadOnlyDirectory((dir_ / "file").string()));  // not a directory at all
}

}  // namespace
}  // namespace clayvane
