// The exporter's world writer in process, through its seam between the check of the target and
// the naming of the finished world: what another writer does in between, and the mode the world
// has before it takes the name; the file it reports as written; and through the host write seam:
// a write call that takes nothing.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "cli/export_io.h"
#include "export_test_support.h"
#include "platform/host/atomic_file.h"
#include "platform/host/write_all.h"

namespace clayvane::test {
namespace {

enum class Meanwhile { MakesIt, ReplacesIt, RemovesIt };

// What the other writer does at the seam, and what the seam saw.
struct Seam {
  Meanwhile action = Meanwhile::MakesIt;
  int calls = 0;
  std::vector<std::string> temporaries;  // beside the target when it was reached
};
Seam seam;

void otherWriter(const std::string& path) {
  ++seam.calls;
  seam.temporaries = temporaryFilesIn(fs::path(path).parent_path());
  if (seam.action == Meanwhile::RemovesIt) {
    fs::remove(path);
  } else {
    writeFile(path, "the other run's world");
  }
}

class WorldWriterSeamTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    seam = Seam{};
    setBeforeNamingHook(&otherWriter);
  }
  void TearDown() override {
    setBeforeNamingHook(nullptr);
    TempDirTest::TearDown();
  }
};

struct RaceCase {
  const char* name;
  bool force;
  bool presentAtCheck;
  Meanwhile meanwhile;
  bool written;        // ours is the world left, else the other run's (or none)
  const char* reason;  // when not written
};

// With --force every run that reaches the rename succeeds and the last one wins; without it a
// world made meanwhile is kept.
TEST_F(WorldWriterSeamTest, AnotherWriterBetweenTheCheckAndTheRename) {
  const RaceCase cases[] = {
      {"forced, absent, made meanwhile", true, false, Meanwhile::MakesIt, true, ""},
      {"forced, present, replaced meanwhile", true, true, Meanwhile::ReplacesIt, true, ""},
      {"forced, present, removed meanwhile", true, true, Meanwhile::RemovesIt, true, ""},
      {"kept, absent, made meanwhile", false, false, Meanwhile::MakesIt, false,
       "w.WRL already exists (--force replaces it)"},
  };
  const std::string ours = "#VRML V1.0 ascii\r\n# ours\r\n";
  for (const RaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path target = dir_ / "w.WRL";
    fs::remove(target);
    if (c.presentAtCheck) writeFile(target, "an older world");
    seam = Seam{};
    seam.action = c.meanwhile;

    std::string reason;
    const bool ok =
        writeOutputFile(target.string(), ours, OutputWriteOptions{c.force, false, {}}, reason);
    EXPECT_EQ(seam.calls, 1);
    EXPECT_EQ(ok, c.written) << reason;
    if (c.written) {
      EXPECT_EQ(readFile(target), ours);
    } else {
      EXPECT_EQ(reason, (dir_ / c.reason).string());
      EXPECT_EQ(readFile(target), "the other run's world");
    }
    EXPECT_TRUE(temporaryFilesIn(dir_).empty());
  }
}

// A world that replaces an older one goes through a temporary file named with our process id.
TEST_F(WorldWriterSeamTest, TheTemporaryFileCarriesOurProcessId) {
  writeFile(dir_ / "w.WRL", "an older world");
  seam.action = Meanwhile::ReplacesIt;
  std::string reason;
  ASSERT_TRUE(writeOutputFile((dir_ / "w.WRL").string(), "ours", {true, false, {}}, reason))
      << reason;
  ASSERT_EQ(seam.temporaries.size(), 1u);
  EXPECT_EQ(temporaryFileWriter(seam.temporaries[0]), ::getpid()) << seam.temporaries[0];
}

// The mode of each temporary file beside the target when the finished world is about to take
// its name.
std::vector<mode_t> modesAtNaming;

void noteModes(const std::string& path) {
  const fs::path dir = fs::path(path).parent_path();
  for (const std::string& name : temporaryFilesIn(dir)) {
    struct stat info {};
    if (::stat((dir / name).c_str(), &info) == 0) modesAtNaming.push_back(info.st_mode & 07777);
  }
}

class WorldWriterAccessTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    modesAtNaming.clear();
    setBeforeNamingHook(&noteModes);
  }
  void TearDown() override {
    setBeforeNamingHook(nullptr);
    TempDirTest::TearDown();
  }
};

// The replaced file's mode is the new one's before the rename, so the name never stands for a
// file more open than the one it stood for.
TEST_F(WorldWriterAccessTest, TheNewFileHasTheOldModeBeforeItTakesTheName) {
  const fs::path target = dir_ / "w.WRL";
  for (const mode_t mode : {mode_t{0600}, mode_t{0640}}) {
    SCOPED_TRACE(mode);
    modesAtNaming.clear();
    writeFile(target, "an older world");
    ASSERT_EQ(::chmod(target.c_str(), mode), 0);
    std::string reason;
    ASSERT_TRUE(writeOutputFile(target.string(), "ours", {true, false, {}}, reason)) << reason;
    EXPECT_EQ(modesAtNaming, std::vector<mode_t>{mode});
    EXPECT_EQ(readFile(target), "ours");
  }
}

// The file reported as written is the one that has the name afterwards, whether it replaced an
// older file (through a temporary file) or not (an unnamed file that is named).
TEST_F(WorldWriterAccessTest, ReportsTheFileItWrote) {
  for (const bool older : {false, true}) {
    SCOPED_TRACE(older ? "replacing an older world" : "a new world");
    const fs::path target = dir_ / "w.WRL";
    fs::remove(target);
    if (older) writeFile(target, "an older world");
    FileIdentity written;
    std::string reason;
    ASSERT_TRUE(writeOutputFile(target.string(), "ours", {true, false, {}}, reason, &written))
        << reason;
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_TRUE(written.known);
    EXPECT_EQ(written.device, static_cast<std::uint64_t>(info.st_dev));
    EXPECT_EQ(written.inode, static_cast<std::uint64_t>(info.st_ino));
  }
}

// The first write call takes nothing; any later one takes all it is given (standard output's
// bytes are not really written), so a writer that went on after the empty call would succeed.
int writeCalls = 0;
ssize_t firstWriteTakesNothing(int fd, const void* data, std::size_t size, off_t offset) {
  if (++writeCalls == 1) return 0;
  if (fd == STDOUT_FILENO) return static_cast<ssize_t>(size);
  return offset < 0 ? ::write(fd, data, size) : ::pwrite(fd, data, size, offset);
}

class ZeroByteWriteTest : public TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    writeCalls = 0;
    setHostWriteForTest(&firstWriteTakesNothing);
  }
  void TearDown() override {
    setHostWriteForTest(nullptr);
    TempDirTest::TearDown();
  }
};

TEST_F(ZeroByteWriteTest, StandardOutputEndsWithAnError) {
  std::string reason;
  EXPECT_FALSE(writeOutputToStdout("#VRML V1.0 ascii\r\n", reason));
  EXPECT_EQ(reason, std::string("cannot write to standard output: ") + std::strerror(EIO));
  EXPECT_EQ(writeCalls, 1);
}

// A new world (an unnamed file that is then named) and one that replaces an older world (a
// temporary file renamed over it) both fail, leaving what was there and no temporary file.
TEST_F(ZeroByteWriteTest, AWorldFileEndsWithAnErrorAndLeavesWhatWasThere) {
  for (const bool older : {false, true}) {
    SCOPED_TRACE(older ? "replacing an older world" : "a new world");
    const fs::path target = dir_ / "w.WRL";
    fs::remove(target);
    if (older) writeFile(target, "an older world");
    writeCalls = 0;
    std::string reason;
    EXPECT_FALSE(writeOutputFile(target.string(), "ours", {true, false, {}}, reason));
    EXPECT_EQ(reason, "cannot write " + target.string() + ": " + std::strerror(EIO));
    EXPECT_EQ(writeCalls, 1);
    EXPECT_EQ(fs::exists(target), older);
    if (older) {
      EXPECT_EQ(readFile(target), "an older world");
    }
    EXPECT_TRUE(temporaryFilesIn(dir_).empty());
  }
}

}  // namespace
}  // namespace clayvane::test
