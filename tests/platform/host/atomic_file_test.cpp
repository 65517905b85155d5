// The temporary-file-and-rename writer: complete files replace their targets, anything less
// leaves the old file exactly as it was and no temporary file behind.
#include "platform/host/atomic_file.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include "support/files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace clayvane {
namespace {

namespace fs = std::filesystem;

// Runs AtomicFile through open, write and then commit, discard or destruction, inside a temporary
// directory held by the fixture. Each test then looks at two things: the bytes of the target and
// the full list of names in the directory. A leftover temporary file would show up as an extra
// name in that list.
class AtomicFileTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = temp_.path(); }

  static std::string read(const fs::path& path) { return test::readFileBytes(path); }
  static void put(const fs::path& path, const std::string& text) {
    test::writeFileBytes(path, text);
  }
  std::vector<std::string> entries() const { return test::namesIn(dir_); }

  test::TempDirectory temp_{test::TempDirectory::Enter::No};
  fs::path dir_;
};

TEST_F(AtomicFileTest, CommitMakesTheTargetWithTheModeOfAPlainCreate) {
  const fs::path target = dir_ / "new.WRL";
  for (const bool sync : {false, true}) {
    // The second round must also start without a target, or the check that nothing is visible
    // before the commit would fail.
    fs::remove(target);
    AtomicFile file;
    ASSERT_TRUE(file.open(target.string()));
    // Being in the target's own directory keeps both names on one file system, which a rename
    // needs.
    EXPECT_EQ(fs::path(file.temporaryPath()).parent_path(), dir_);
    // rfind with position 0 looks only at the start, so 0 means the name begins with the prefix.
    EXPECT_EQ(fs::path(file.temporaryPath()).filename().string().rfind(kTemporaryPrefix, 0), 0u);
    EXPECT_FALSE(fs::exists(target));  // nothing is visible before the commit
    ASSERT_TRUE(file.write("first "));
    ASSERT_TRUE(file.write(std::string_view("second")));
    ASSERT_TRUE(file.commit(sync));
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(read(target), "first second");
    EXPECT_EQ(entries(), std::vector<std::string>{"new.WRL"});

    // The mask can be read only by setting it, so it is set to 0 and put back at once.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    // With a mask of 022 this is 0644; a file left readable by its owner alone would fail here.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
  }
}

TEST_F(AtomicFileTest, ReplaceOrKeepAnExistingTarget) {
  const fs::path target = dir_ / "old.WRL";
  put(target, "old");

  AtomicFile keep;
  ASSERT_TRUE(keep.open(target.string()));
  ASSERT_TRUE(keep.write("new"));
  // Cleared so that the EEXIST below must come from this commit.
  errno = 0;
  EXPECT_FALSE(keep.commit(false, ExistingTarget::Keep));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(read(target), "old");
  // The refused commit has removed its temporary file, although keep is still alive.
  EXPECT_EQ(entries(), std::vector<std::string>{"old.WRL"});

  AtomicFile fresh;  // Keep still makes a target that is not there yet
  ASSERT_TRUE(fresh.open((dir_ / "fresh.WRL").string()));
  ASSERT_TRUE(fresh.write("fresh"));
  EXPECT_TRUE(fresh.commit(false, ExistingTarget::Keep));
  EXPECT_EQ(read(dir_ / "fresh.WRL"), "fresh");

  AtomicFile replace;
  ASSERT_TRUE(replace.open(target.string()));
  ASSERT_TRUE(replace.write("new"));
  EXPECT_TRUE(replace.commit(false));
  EXPECT_EQ(read(target), "new");
  EXPECT_EQ(entries(), (std::vector<std::string>{"fresh.WRL", "old.WRL"}));
}

TEST_F(AtomicFileTest, AnUnfinishedFileIsDiscarded) {
  const fs::path target = dir_ / "old.WRL";
  put(target, "old");
  {
    AtomicFile dropped;
    ASSERT_TRUE(dropped.open(target.string()));
    ASSERT_TRUE(dropped.write("half a wor"));
  }  // destroyed without commit
  AtomicFile discarded;
  ASSERT_TRUE(discarded.open(target.string()));
  ASSERT_TRUE(discarded.write("half"));
  discarded.discard();
  EXPECT_FALSE(discarded.isOpen());
  // After a discard, write and commit return false and do not bring the file back.
  EXPECT_FALSE(discarded.write("more"));
  EXPECT_FALSE(discarded.commit(false));
  EXPECT_EQ(read(target), "old");
  // The first temporary file went with its destructor, the second with discard(), as that object
  // is still in scope.
  EXPECT_EQ(entries(), std::vector<std::string>{"old.WRL"});
}

TEST_F(AtomicFileTest, FailuresLeaveNothingBehind) {
  put(dir_ / "plain", "a regular file");
  AtomicFile underFile;
  errno = 0;
  // A regular file stands where a directory is needed, so open itself fails.
  EXPECT_FALSE(underFile.open((dir_ / "plain" / "x.WRL").string()));
  EXPECT_EQ(errno, ENOTDIR);
  EXPECT_FALSE(underFile.isOpen());

  // A rename over a directory fails at the commit; the temporary file goes.
  fs::create_directory(dir_ / "taken.WRL");
  AtomicFile overDirectory;
  // Opening succeeds because the target's name is not touched until the commit.
  ASSERT_TRUE(overDirectory.open((dir_ / "taken.WRL").string()));
  ASSERT_TRUE(overDirectory.write("text"));
  EXPECT_FALSE(overDirectory.commit(false));
  EXPECT_TRUE(fs::is_directory(dir_ / "taken.WRL"));
  EXPECT_EQ(entries(), (std::vector<std::string>{"plain", "taken.WRL"}));
}

// A target whose name is near the longest a directory entry may be still gets a temporary file.
TEST_F(AtomicFileTest, LongTargetNamesStillWork) {
  // With a NAME_MAX of 255 this is 251 letters plus 4, exactly the limit, so a temporary name made
  // by adding to the full target name would be too long.
  const std::string name = std::string(NAME_MAX - 4, 'v') + ".WRL";
  AtomicFile file;
  ASSERT_TRUE(file.open((dir_ / name).string())) << std::strerror(errno);
  EXPECT_LE(fs::path(file.temporaryPath()).filename().string().size(),
            static_cast<std::size_t>(NAME_MAX));
  ASSERT_TRUE(file.write("long"));
  ASSERT_TRUE(file.commit(false));
  EXPECT_EQ(read(dir_ / name), "long");
  EXPECT_EQ(entries(), std::vector<std::string>{name});
}

// A full disk: the file-size limit makes a write fail partway, with SIGXFSZ ignored.
TEST_F(AtomicFileTest, AWriteThatComesUpShortFailsAndKeepsTheOldFile) {
  const fs::path target = dir_ / "old.WRL";
  put(target, "old world");

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Left at its default, SIGXFSZ would end the process; ignored, it lets the write fail with
  // EFBIG.
  const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  // Only the soft limit is lowered, so it can be raised again afterwards. Of the 300 bytes written
  // below, 100 fit.
  limited.rlim_cur = 100;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);

  AtomicFile file;
  // Results are stored and checked later, because an ASSERT failing here would leave the test with
  // the limit still in force for the whole process.
  const bool opened = file.open(target.string());
  const bool wrote = opened && file.write(std::string(300, 'x'));
  // Saved before discard() and the calls after it can change errno.
  const int writeError = errno;
  file.discard();

  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  ASSERT_TRUE(opened);
  EXPECT_FALSE(wrote);
  EXPECT_EQ(writeError, EFBIG);
  EXPECT_EQ(read(target), "old world");
  EXPECT_EQ(entries(), std::vector<std::string>{"old.WRL"});
}

}  // namespace
}  // namespace clayvane
