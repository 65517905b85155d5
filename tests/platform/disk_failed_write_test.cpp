// A write that fails at any step, or on a full disk, leaves the old file as it was and no
// temporary file behind; a good one is complete on disk when closed.
#include <signal.h>
#include <sys/resource.h>

#include <array>
#include <functional>

#include "platform/disk_fixture.h"

namespace clayvane::test {
namespace {

namespace fs = std::filesystem;

// Checks that a rewrite replaces the old file only at a clean close. The parameterised test arms
// one failure, writes more than the output buffer holds, then looks at the indicator, the old
// bytes and the directory listing. The other tests cover a successful rewrite, the state just
// before the close, and files dropped unclosed. The old file is stored as old.dat but rewritten as
// OLD.DAT, so the tests also depend on case-insensitive lookup.
const std::string kOldContents = "old contents\r\n";

// Files may grow to limitBytes, with SIGXFSZ ignored so a write past it fails with EFBIG.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limitBytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // SIGXFSZ is ignored before the limit drops, since its default action would end the test
    // process at the first write past it.
    savedHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Lowers only the soft limit; with the hard one unchanged, the destructor can raise it back
    // without privileges.
    limit.rlim_cur = limitBytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, savedHandler_);
  }
  // A copy would restore the old limit and handler when destroyed, while the original was still
  // relying on them.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t savedHandler_ = SIG_DFL;
};

enum class Failure { CreateFault, WriteFault, CloseFault, FullDisk };

struct FailedWriteCase {
  const char* name;
  Failure failure;
  bool records;  // a record file, else a text file
  int code;
};

// Writes about 200 KB, more than one block of buffered output.
void writeBigFile(bool records) {
  // 35000 records of 6 bytes make 210,000 bytes; 10000 lines of 23 characters plus CR LF make
  // 250,000. No result is checked here, so the first error stays in the indicator for the caller.
  if (records) {
    RecordFile f;
    rewriteRecords(f, "OLD.DAT", 6);
    const std::array<std::uint8_t, 6> record{'r', 'e', 'c', 'o', 'r', 'd'};
    for (int i = 0; i < 35000; ++i) writeRecord(f, record);
    closeRecords(f);
  } else {
    TextFile f;
    rewriteText(f, "OLD.DAT");
    for (int i = 0; i < 10000; ++i) writeLine(f, "a line of some eighteen");
    closeText(f);
  }
}

class FailedWriteTest : public DiskTest, public ::testing::WithParamInterface<FailedWriteCase> {};

TEST_P(FailedWriteTest, LeavesTheOldFileAndNoTemporaryFile) {
  const FailedWriteCase& c = GetParam();
  writeFile(dir_ / "old.dat", kOldContents);
  {
    // Lives until the block ends, so the limit covers the whole write but is lifted before the
    // checks run.
    std::optional<FileSizeLimit> limit;
    switch (c.failure) {
      case Failure::CreateFault:
        injectDiskFault(DiskOp::Create);
        break;
      case Failure::WriteFault:
        injectDiskFault(DiskOp::Write, 500);
        break;
      case Failure::CloseFault:
        injectDiskFault(DiskOp::Close);
        break;
      case Failure::FullDisk:
        limit.emplace(4096);
        break;
    }
    writeBigFile(c.records);
  }
  // After a failed create the later calls meet a file that is not open, but the indicator keeps
  // its first code, so kErrAccessDenied is still what is read.
  EXPECT_EQ(ioResult(), c.code);
  EXPECT_EQ(readFile(dir_ / "old.dat"), kOldContents);
  EXPECT_EQ(listing(), std::vector<std::string>{"old.dat"});
}

INSTANTIATE_TEST_SUITE_P(
    Disk, FailedWriteTest,
    ::testing::Values(FailedWriteCase{"TextCreate", Failure::CreateFault, false, kErrAccessDenied},
                      FailedWriteCase{"TextWrite", Failure::WriteFault, false, kErrDiskWrite},
                      FailedWriteCase{"TextClose", Failure::CloseFault, false, kErrDiskWrite},
                      FailedWriteCase{"TextFullDisk", Failure::FullDisk, false, kErrDiskWrite},
                      FailedWriteCase{"RecordCreate", Failure::CreateFault, true, kErrAccessDenied},
                      FailedWriteCase{"RecordWrite", Failure::WriteFault, true, kErrDiskWrite},
                      FailedWriteCase{"RecordClose", Failure::CloseFault, true, kErrDiskWrite},
                      FailedWriteCase{"RecordFullDisk", Failure::FullDisk, true, kErrDiskWrite}),
    [](const auto& paramInfo) { return std::string(paramInfo.param.name); });

TEST_F(DiskTest, AGoodWriteReplacesTheOldFileCompletely) {
  writeFile(dir_ / "old.dat", kOldContents);
  writeBigFile(false);
  ASSERT_EQ(ioResult(), 0);
  std::string expected;
  for (int i = 0; i < 10000; ++i) expected += "a line of some eighteen\r\n";
  EXPECT_EQ(readFile(dir_ / "old.dat"), expected);
  EXPECT_EQ(listing(), std::vector<std::string>{"old.dat"});
}

TEST_F(DiskTest, TheTargetIsUntouchedUntilTheClose) {
  writeFile(dir_ / "old.dat", kOldContents);
  TextFile f;
  rewriteText(f, "OLD.DAT");
  writeLine(f, "new");
  EXPECT_EQ(readFile(dir_ / "old.dat"), kOldContents);
  SearchRec search;
  ASSERT_EQ(findFirst("*.*", kArchiveAttribute, search), kSearchFound);
  EXPECT_EQ(search.matches, std::vector<std::string>{"OLD.DAT"}) << "the temporary file shows";
  closeText(f);
  EXPECT_EQ(ioResult(), 0);
  EXPECT_EQ(readFile(dir_ / "old.dat"), "new\r\n");
}

TEST_F(DiskTest, AFileDroppedWithoutCloseLeavesNothing) {
  writeFile(dir_ / "old.dat", kOldContents);
  {
    TextFile f;
    rewriteText(f, "OLD.DAT");
    writeLine(f, "new");
    TextFile moved = std::move(f);
    writeLine(f, "into the moved-from file");
    // Reading the code also clears it, so the reopen below starts with a clear indicator.
    EXPECT_EQ(ioResult(), kErrFileNotOpen);
    // Opening a new file in place of one still open drops the unfinished one.
    rewriteText(moved, "OTHER.DAT");
  }
  // OTHER.DAT was not closed either, so leaving the block drops it as well and only old.dat
  // remains.
  EXPECT_EQ(readFile(dir_ / "old.dat"), kOldContents);
  EXPECT_EQ(listing(), std::vector<std::string>{"old.dat"});
}

}  // namespace
}  // namespace clayvane::test
