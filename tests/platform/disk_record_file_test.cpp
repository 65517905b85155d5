// Files of fixed-size records: round trip, end of file at the size, short transfers failing,
// the read-and-write open refusing read-only files even for root, and replacing a file.
#include <sys/stat.h>

#include <array>

#include "platform/disk_fixture.h"
#include "platform/host/write_all.h"

namespace clayvane::test {
namespace {

namespace fs = std::filesystem;

using Record = std::array<std::uint8_t, 6>;

// Copies exactly six characters whatever the length of the argument, so a shorter literal would be
// read past its end.
Record recordOf(std::string_view six) {
  Record r{};
  std::copy_n(six.begin(), r.size(), r.begin());
  return r;
}

TEST_F(DiskTest, RecordsRoundTripAndEndOfFileIsAtTheSize) {
  RecordFile out;
  rewriteRecords(out, "SHAPE.POT", 6);
  for (std::string_view r : {"aaaaaa", "bbbbbb", "cccccc"}) writeRecord(out, recordOf(r));
  closeRecords(out);
  ASSERT_EQ(ioResult(), 0);
  EXPECT_EQ(readFile(dir_ / "SHAPE.POT"), "aaaaaabbbbbbcccccc");

  RecordFile in;
  resetRecords(in, "SHAPE.POT", 6);
  std::string seen;
  // The loop has no count of its own: the 18 bytes give three records of 6, and the end-of-file
  // test must turn true right after the third, or the extra read would fail and show up in the
  // result checked below.
  while (!eofRecords(in)) {
    Record r{};
    readRecord(in, r);
    seen.append(r.begin(), r.end());
  }
  EXPECT_EQ(ioResult(), 0);
  EXPECT_EQ(seen, "aaaaaabbbbbbcccccc");
  Record past{};
  // Reading at the end is an error, not an empty record. Asking for the result also clears it,
  // which is why the close that follows reports 0.
  readRecord(in, past);
  EXPECT_EQ(ioResult(), kErrDiskRead);
  closeRecords(in);
  EXPECT_EQ(ioResult(), 0);
}

TEST_F(DiskTest, AShortReadFailsButAShortBlockDoesNot) {
  struct Case {
    std::size_t size;
    int wholeRecords;  // records read before the read that comes up short
  };
  // The sizes cover an empty file, less than one record, and one or two records with a remainder:
  // 17 bytes hold two records and 5 bytes over.
  for (const Case c : {Case{0, 0}, Case{5, 0}, Case{7, 1}, Case{17, 2}}) {
    SCOPED_TRACE(c.size);
    writeFile(dir_ / "F.POT", std::string(c.size, 'x'));
    RecordFile in;
    resetRecords(in, "F.POT", 6);
    for (int i = 0; i < c.wholeRecords; ++i) {
      EXPECT_FALSE(eofRecords(in));
      Record r{};
      readRecord(in, r);
      EXPECT_EQ(ioResult(), 0);
    }
    // End of file means no bytes left, not no whole record left. With 7 bytes, one remains after
    // the first record, so this is false although the next read fails.
    EXPECT_EQ(eofRecords(in), c.size % 6 == 0);
    Record r{};
    readRecord(in, r);
    EXPECT_EQ(ioResult(), kErrDiskRead);
    closeRecords(in);
    EXPECT_EQ(ioResult(), 0);
  }

  writeFile(dir_ / "F.POT", "0123456789");
  RecordFile in;
  resetRecords(in, "F.POT", 128);
  std::array<std::uint8_t, 128> block{};
  // The block read returns the number of bytes it got, 10 of 128 and then 0, and leaves the result
  // at 0 where a record read would set an error.
  EXPECT_EQ(readBlock(in, block), 10U);
  EXPECT_EQ(readBlock(in, block), 0U);
  EXPECT_TRUE(eofRecords(in));
  closeRecords(in);
  EXPECT_EQ(ioResult(), 0);
}

TEST_F(DiskTest, TheExistenceTestOpensForReadingAndWriting) {
  writeFile(dir_ / "plain.pot", "12 bytes....");
  writeFile(dir_ / "locked.pot", "12 bytes....");
  fs::permissions(dir_ / "locked.pot", fs::perms::owner_read | fs::perms::group_read);
  ASSERT_FALSE(hasWriteBit(dir_ / "locked.pot"));
  fs::create_directory(dir_ / "folder.pot");
  ASSERT_EQ(::mkfifo((dir_ / "pipe.pot").c_str(), 0666), 0);

  // The upper-case names must find the lower-case entries made above. A directory and a pipe
  // exist, so they are denied rather than not found.
  const std::array<std::pair<const char*, int>, 7> cases{{
      {"PLAIN.POT", 0},
      {"MISSING.POT", kErrFileNotFound},
      {"LOCKED.POT", kErrAccessDenied},
      {"FOLDER.POT", kErrAccessDenied},
      {"PIPE.POT", kErrAccessDenied},
      {"PLAIN.POT\\X.POT", kErrPathNotFound},
      {"", kErrFileNotFound},
  }};
  for (const auto& [name, code] : cases) {
    RecordFile f;
    resetRecords(f, name, 128);
    // The result is taken only after the close, so the error of the failed open has to survive
    // closing a file that never opened.
    closeRecords(f);
    EXPECT_EQ(ioResult(), code) << name;
  }
}

TEST_F(DiskTest, CreateRefusesWhatItMustNotReplace) {
  writeFile(dir_ / "locked.pot", "old");
  fs::permissions(dir_ / "locked.pot", fs::perms::owner_read);
  ASSERT_FALSE(hasWriteBit(dir_ / "locked.pot"));
  fs::create_directory(dir_ / "folder.pot");
  writeFile(dir_ / "plain.txt", "file");

  const std::array<std::pair<const char*, int>, 3> cases{{
      {"LOCKED.POT", kErrAccessDenied},
      {"FOLDER.POT", kErrAccessDenied},
      {"PLAIN.TXT\\NEW.POT", kErrPathNotFound},  // a place under a regular file
  }};
  for (const auto& [name, code] : cases) {
    RecordFile f;
    rewriteRecords(f, name, 6);
    // Neither the write nor the close after a failed create may replace its error code with their
    // own.
    writeRecord(f, recordOf("xxxxxx"));
    closeRecords(f);
    EXPECT_EQ(ioResult(), code) << name;
  }
  EXPECT_EQ(readFile(dir_ / "locked.pot"), "old");
  EXPECT_FALSE(hasWriteBit(dir_ / "locked.pot"));
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.pot"));
  EXPECT_EQ(listing(), (std::vector<std::string>{"folder.pot", "locked.pot", "plain.txt"}));
}

TEST_F(DiskTest, ReplacingKeepsModeAndLinkAndTakesTheNewLength) {
  // The old file is 120 bytes and the new one 6, so any old bytes left behind would show in the
  // content check.
  writeFile(dir_ / "real.pot", std::string(120, 'o'));
  fs::permissions(dir_ / "real.pot",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("real.pot", dir_ / "link.pot");

  RecordFile out;
  rewriteRecords(out, "LINK.POT", 6);
  writeRecord(out, recordOf("newnew"));
  closeRecords(out);
  ASSERT_EQ(ioResult(), 0);

  EXPECT_TRUE(fs::is_symlink(dir_ / "link.pot"));
  EXPECT_EQ(readFile(dir_ / "real.pot"), "newnew");
  EXPECT_EQ(fs::status(dir_ / "real.pot").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(listing(), (std::vector<std::string>{"link.pot", "real.pot"}));
}

TEST_F(DiskTest, ARecordOfTheWrongSizeFails) {
  RecordFile out;
  rewriteRecords(out, "SHAPE.POT", 6);
  const std::array<std::uint8_t, 5> tooShort{};
  writeRecord(out, tooShort);
  closeRecords(out);
  EXPECT_EQ(ioResult(), kErrDiskWrite);
  // The failed record leaves nothing under the final name and no temporary file either.
  EXPECT_TRUE(listing().empty());

  // Twelve bytes are really there, so the read below fails because its buffer is not one record of
  // 6, not for lack of data.
  writeFile(dir_ / "SHAPE.POT", "0123456789ab");
  RecordFile in;
  resetRecords(in, "SHAPE.POT", 6);
  std::array<std::uint8_t, 12> tooLong{};
  readRecord(in, tooLong);
  EXPECT_EQ(ioResult(), kErrDiskRead);
  closeRecords(in);
  EXPECT_EQ(ioResult(), 0);
}

// A host write seam whose first call takes two bytes and every later one nothing, as a full
// disk may.
int hostWriteCalls = 0;
// A negative offset means writing at the descriptor's current position. The counter runs across
// calls, so a test must zero it before each use.
ssize_t takesTwoBytesThenNothing(int fd, const void* data, std::size_t size, off_t offset) {
  if (++hostWriteCalls > 1) return 0;
  const std::size_t part = std::min<std::size_t>(size, 2);
  return offset < 0 ? ::write(fd, data, part) : ::pwrite(fd, data, part, offset);
}

// A record written into an existing file stops at the write that takes nothing, with the write
// error and its first bytes in place; a new file that cannot be written out when it is closed
// fails the same way and the old file stays.
TEST_F(DiskTest, AHostWriteThatTakesNothingFailsTheRecord) {
  writeFile(dir_ / "OLD.POT", "aaaaaabbbbbb");
  RecordFile file;
  resetRecords(file, "OLD.POT", 6);
  hostWriteCalls = 0;
  setHostWriteForTest(&takesTwoBytesThenNothing);
  writeRecord(file, recordOf("xxxxxx"));
  setHostWriteForTest(nullptr);
  EXPECT_EQ(ioResult(), kErrDiskWrite);
  EXPECT_EQ(hostWriteCalls, 2);
  writeRecord(file, recordOf("yyyyyy"));  // where the two bytes written ended
  closeRecords(file);
  EXPECT_EQ(ioResult(), 0);
  // The failed write left the position at 2: "xx" is followed by six y's in bytes 2 to 7, and the
  // last four b's are untouched.
  EXPECT_EQ(readFile(dir_ / "OLD.POT"), "xxyyyyyybbbb");

  RecordFile replacing;
  rewriteRecords(replacing, "OLD.POT", 6);
  writeRecord(replacing, recordOf("zzzzzz"));
  // Counting starts after the record was handed over, so both counted calls come from the close.
  hostWriteCalls = 0;
  setHostWriteForTest(&takesTwoBytesThenNothing);
  closeRecords(replacing);
  setHostWriteForTest(nullptr);
  EXPECT_EQ(ioResult(), kErrDiskWrite);
  EXPECT_EQ(hostWriteCalls, 2);
  EXPECT_EQ(readFile(dir_ / "OLD.POT"), "xxyyyyyybbbb");
  EXPECT_EQ(listing(), std::vector<std::string>{"OLD.POT"});
}

}  // namespace
}  // namespace clayvane::test
