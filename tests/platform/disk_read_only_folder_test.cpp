// A folder without write bits is read-only for the disk services, even for root: creating a
// file in it fails as creating over a read-only file does, and nothing in it changes. Writing
// beside stale temporary files of a writer that was killed removes them.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>

#include "platform/disk_fixture.h"
#include "platform/host/atomic_file.h"

namespace clayvane::test {
namespace {

namespace fs = std::filesystem;

const std::string kOld = "old contents\r\n";
constexpr auto kReadOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;

// Writes a small file the way Save (records) or Export WRL (text) does.
void writeSmallFile(const std::string& name, bool records) {
  if (records) {
    RecordFile f;
    rewriteRecords(f, name, 6);
    const std::array<std::uint8_t, 6> record{'r', 'e', 'c', 'o', 'r', 'd'};
    writeRecord(f, record);
    closeRecords(f);
  } else {
    TextFile f;
    rewriteText(f, name);
    writeLine(f, "#VRML V1.0 ascii");
    closeText(f);
  }
}

struct ReadOnlyCase {
  const char* name;
  const char* dosName;   // the file written, from the working directory
  const char* folder;    // made read-only, from the working directory
  const char* existing;  // a writable file already there, or nullptr
  const char* link;      // a link in the working directory naming existing, or nullptr
};

void PrintTo(const ReadOnlyCase& c, std::ostream* os) {
  *os << c.name;
}

class ReadOnlyFolderTest : public DiskTest, public ::testing::WithParamInterface<ReadOnlyCase> {
 protected:
  void TearDown() override {
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(dir_, ignored))
      if (entry.is_directory() && !entry.is_symlink())
        fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ignored);
    DiskTest::TearDown();
  }
};

TEST_P(ReadOnlyFolderTest, SaveAndExportFailAndChangeNothing) {
  const ReadOnlyCase& c = GetParam();
  fs::create_directories(dir_ / "SUB");
  if (c.existing != nullptr) writeFile(dir_ / c.existing, kOld);
  if (c.link != nullptr) fs::create_symlink(dir_ / c.existing, dir_ / c.link);
  fs::permissions(dir_ / c.folder, kReadOnly);
  const fs::path folder = fs::canonical(dir_ / c.folder);
  const std::vector<std::string> before = listing(folder);

  for (const bool records : {true, false}) {
    SCOPED_TRACE(records ? "Save" : "Export");
    writeSmallFile(c.dosName, records);
    EXPECT_EQ(ioResult(), kErrAccessDenied);
    EXPECT_EQ(listing(folder), before);
    if (c.existing != nullptr) {
      EXPECT_EQ(readFile(dir_ / c.existing), kOld);
    }
  }
  if (c.link != nullptr) {
    EXPECT_TRUE(fs::is_symlink(dir_ / c.link));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Disk, ReadOnlyFolderTest,
    ::testing::Values(ReadOnlyCase{"NewFileHere", "VASE.POT", ".", nullptr, nullptr},
                      ReadOnlyCase{"OldFileHere", "VASE.POT", ".", "vase.pot", nullptr},
                      ReadOnlyCase{"NewFileInSub", "SUB\\VASE.POT", "SUB", nullptr, nullptr},
                      ReadOnlyCase{"OldFileInSub", "C:SUB\\VASE.WRL", "SUB", "SUB/vase.wrl",
                                   nullptr},
                      // The link's own folder is writable; the file it names is replaced in
                      // the read-only one.
                      ReadOnlyCase{"LinkIntoSub", "LINK.WRL", "SUB", "SUB/real.wrl", "link.wrl"}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

// A folder with any write bit takes the file, and reading from a read-only folder still works.
TEST_F(DiskTest, AnyWriteBitMakesAFolderWritable) {
  fs::create_directory(dir_ / "sub");
  for (const fs::perms bit :
       {fs::perms::owner_write, fs::perms::group_write, fs::perms::others_write}) {
    fs::permissions(dir_ / "sub", kReadOnly | bit);
    writeSmallFile("SUB\\VASE.POT", true);
    EXPECT_EQ(ioResult(), 0);
    EXPECT_EQ(readFile(dir_ / "sub" / "VASE.POT"), "record");
  }
  fs::permissions(dir_ / "sub", kReadOnly);
  RecordFile f;
  resetRecords(f, "SUB\\VASE.POT", 6);
  std::array<std::uint8_t, 6> record{};
  readRecord(f, record);
  closeRecords(f);
  EXPECT_EQ(ioResult(), 0);
  EXPECT_EQ(std::string(record.begin(), record.end()), "record");
  fs::permissions(dir_ / "sub", fs::perms::owner_all);
}

TEST_F(DiskTest, TheTemporaryFileCarriesTheWritersProcessId) {
  TextFile f;
  rewriteText(f, "VASE.WRL");
  writeLine(f, "new");
  const std::vector<std::string> names = listing();
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(temporaryFileWriter(names[0]), ::getpid()) << names[0];
  closeText(f);
  EXPECT_EQ(listing(), std::vector<std::string>{"VASE.WRL"});
}

// Save and Export WRL each remove, from the folder they write into, the leftover of a writer
// that no longer runs once it is over ten minutes old; a younger one stays.
TEST_F(DiskTest, SaveAndExportRemoveStaleTemporaryFiles) {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  int status = 0;
  ::waitpid(gone, &status, 0);
  for (const bool records : {true, false}) {
    SCOPED_TRACE(records ? "Save" : "Export");
    const fs::path folder = dir_ / (records ? "save" : "export");
    fs::create_directory(folder);
    const std::string stem = std::string(kTemporaryPrefix) + std::to_string(gone) + "-VASE.";
    const fs::path stale = folder / (stem + "aaaaaaaa");
    const fs::path young = folder / (stem + "bbbbbbbb");
    writeFile(stale, "half");
    writeFile(young, "half");
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= kStaleTemporarySeconds + 60;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, stale.c_str(), times, 0), 0);
    times[0].tv_sec += 2 * 60;
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, young.c_str(), times, 0), 0);

    writeSmallFile(std::string(records ? "SAVE" : "EXPORT") + "\\VASE.DAT", records);
    EXPECT_EQ(ioResult(), 0);
    EXPECT_EQ(listing(folder), (std::vector<std::string>{young.filename().string(), "VASE.DAT"}));
  }
}

}  // namespace
}  // namespace clayvane::test
